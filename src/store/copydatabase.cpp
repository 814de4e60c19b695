#include "copydatabase.h"

#include "database.h"
#include "schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zlv {
namespace {

QString bracketed(const QString& name) {
    return u'[' + name + u']';
}

qint64 rowCount(Database& db, const QString& table, QString* error) {
    const SqlResult r = db.exec(QStringLiteral("select count(*) from ") + bracketed(table));
    if (!r.ok)
        *error = r.error;
    return r.rows.value(0).value(0).toLongLong();
}

QString copyTable(Database& source, Database& target, const TableDef& table) {
    QStringList columns;
    for (const FieldDef& f : table.fields)
        columns << bracketed(f.name);
    const QString list = columns.join(QStringLiteral(", "));
    QSqlQuery read(source.handle());
    read.setForwardOnly(true);
    if (!read.exec(
            source.translate(QStringLiteral("select %1 from %2").arg(list, bracketed(table.name)))))
        return read.lastError().text();
    QSqlQuery write(target.handle());
    if (!write.prepare(target.translate(
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(bracketed(table.name), list,
                     QStringList(columns.size(), QStringLiteral("?")).join(u',')))))
        return write.lastError().text();
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i)
            write.bindValue(i, columnValue(read, i));
        if (!write.exec())
            return QStringLiteral("%1: %2").arg(table.name, write.lastError().text());
    }
    return read.lastError().isValid() ? read.lastError().text() : QString();
}

// A server's counters start at 1 whatever was copied: they continue after the highest number.
QString continueCounters(Database& target, const TableDef& table) {
    if (target.engine() != Engine::PostgreSql)
        return {};
    for (const FieldDef& f : table.fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        const QString column = f.name.toLower();
        const SqlResult r =
            target.exec(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), "
                                       "coalesce(max(%1), 0) + 1, false) from %2")
                            .arg(bracketed(column), bracketed(table.name)),
                        {table.name.toLower(), column});
        if (!r.ok)
            return r.error;
    }
    return {};
}

} // namespace

CopyOutcome copyDatabase(const DatabaseTarget& from, const DatabaseTarget& to) {
    CopyOutcome outcome;
    Database source;
    if (!source.open(from, QStringLiteral("copy-source"))) {
        outcome.error = source.lastError();
        return outcome;
    }
    // one consistent view of every table, whatever other seats write meanwhile
    TransactionScope reading(source);
    if (source.engine() == Engine::PostgreSql) {
        // the transaction's first statement, before any savepoint
        QSqlQuery isolation(source.handle());
        if (!isolation.exec(QStringLiteral("set transaction isolation level repeatable read"))) {
            outcome.error = isolation.lastError().text();
            return outcome;
        }
    }
    outcome.error = Database::create(to, [&](Database& target) -> QString {
        // the new schema's own row of `basic` makes way for the source's
        if (const SqlResult r = target.exec(QStringLiteral("delete from basic")); !r.ok)
            return r.error;
        for (const TableDef& table : schemaTables()) {
            if (QString error = copyTable(source, target, table); !error.isEmpty())
                return error;
            if (QString error = continueCounters(target, table); !error.isEmpty())
                return error;
        }
        outcome.counts.clear();
        for (const TableDef& table : schemaTables()) {
            QString error;
            const qint64 read = rowCount(source, table.name, &error);
            const qint64 written = rowCount(target, table.name, &error);
            if (!error.isEmpty())
                return error;
            if (read != written)
                return QStringLiteral("%1: 源数据库 %2 行，目标数据库 %3 行")
                    .arg(table.name)
                    .arg(read)
                    .arg(written);
            outcome.counts << TableCount{table.name, written};
        }
        return QString();
    });
    return outcome;
}

} // namespace zlv
