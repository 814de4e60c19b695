#include "copydatabase.h"

#include "database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zlv {
namespace {

QString bracketed(const QString& name) {
    return u'[' + name + u']';
}

QString columnList(const TableDef& table) {
    QStringList columns;
    for (const FieldDef& f : table.fields)
        columns << bracketed(f.name);
    return columns.join(QStringLiteral(", "));
}

qint64 rowCount(Database& db, const QString& table, QString* error) {
    const SqlResult r = db.exec(QStringLiteral("select count(*) from ") + bracketed(table));
    if (!r.ok)
        *error = r.error;
    return r.rows.value(0).value(0).toLongLong();
}

// A database of the program's own, read in one transaction.
class DatabaseSource final : public CopySource {
public:
    explicit DatabaseSource(Database& db)
        : m_db(db) {}

    qint64 rowCount(const TableDef& table, QString* error) override {
        return zlv::rowCount(m_db, table.name, error);
    }

    QString readRows(const TableDef& table, const RowSink& row) override {
        QSqlQuery read(m_db.handle());
        read.setForwardOnly(true);
        if (!read.exec(m_db.translate(
                QStringLiteral("select %1 from %2").arg(columnList(table), bracketed(table.name)))))
            return read.lastError().text();
        const int columns = int(table.fields.size());
        QVariantList values;
        while (read.next()) {
            values.clear();
            for (int i = 0; i < columns; ++i)
                values << columnValue(read, i);
            if (!row(values))
                return {};
        }
        return read.lastError().isValid() ? read.lastError().text() : QString();
    }

private:
    Database& m_db;
};

// Writes the rows of one table through one prepared statement.
class TableWriter {
public:
    TableWriter(Database& target, const TableDef& table)
        : m_table(table)
        , m_write(target.handle()) {
        m_prepared = m_write.prepare(target.translate(
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(bracketed(table.name), columnList(table),
                     QStringList(table.fields.size(), QStringLiteral("?")).join(u','))));
    }

    QString prepareError() const { return m_prepared ? QString() : m_write.lastError().text(); }

    // False with the reason in error() when the row could not be written.
    bool write(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            m_write.bindValue(i, toStoredValue(values[i]));
        if (m_write.exec())
            return true;
        m_error = QStringLiteral("%1: %2").arg(m_table.name, m_write.lastError().text());
        return false;
    }
    QString error() const { return m_error; }

private:
    const TableDef& m_table;
    QSqlQuery m_write;
    bool m_prepared = false;
    QString m_error;
};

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

constexpr qint64 kProgressEveryRows = 4096;

} // namespace

CopyOutcome copyDatabase(const DatabaseTarget& from, const DatabaseTarget& to) {
    Database source;
    if (!source.open(from, QStringLiteral("copy-source")))
        return {source.lastError(), {}};
    // one consistent view of every table, whatever other seats write meanwhile
    TransactionScope reading(source);
    if (source.engine() == Engine::PostgreSql) {
        // the transaction's first statement, before any savepoint
        QSqlQuery isolation(source.handle());
        if (!isolation.exec(QStringLiteral("set transaction isolation level repeatable read")))
            return {isolation.lastError().text(), {}};
    }
    DatabaseSource tables(source);
    return copyDatabase(tables, to);
}

CopyOutcome copyDatabase(CopySource& from, const DatabaseTarget& to, const CopyOptions& options) {
    CopyOutcome outcome;
    qint64 inAll = 0;
    QList<qint64> sourceCounts;
    for (const TableDef& table : schemaTables()) {
        sourceCounts << from.rowCount(table, &outcome.error);
        if (!outcome.error.isEmpty())
            return outcome;
        inAll += sourceCounts.last();
    }
    qint64 copied = 0;
    const auto report = [&] {
        if (options.progress)
            options.progress(copied, inAll);
    };
    report();
    outcome.error = Database::create(to, [&](Database& target) -> QString {
        // the new schema's own row of `basic` makes way for the source's
        if (const SqlResult r = target.exec(QStringLiteral("delete from basic")); !r.ok)
            return r.error;
        for (const TableDef& table : schemaTables()) {
            TableWriter writer(target, table);
            if (QString error = writer.prepareError(); !error.isEmpty())
                return error;
            QString error = from.readRows(table, [&](const QVariantList& values) {
                if (!writer.write(values))
                    return false;
                if (++copied % kProgressEveryRows == 0)
                    report();
                return true;
            });
            if (error.isEmpty())
                error = writer.error();
            if (error.isEmpty())
                error = continueCounters(target, table);
            if (!error.isEmpty())
                return error;
            report();
        }
        outcome.counts.clear();
        for (qsizetype i = 0; i < schemaTables().size(); ++i) {
            const TableDef& table = schemaTables()[i];
            QString error;
            const qint64 written = rowCount(target, table.name, &error);
            if (!error.isEmpty())
                return error;
            if (sourceCounts[i] != written)
                return QStringLiteral("%1: 源数据库 %2 行，目标数据库 %3 行")
                    .arg(table.name)
                    .arg(sourceCounts[i])
                    .arg(written);
            outcome.counts << TableCount{table.name, written};
        }
        return options.beforeCommit ? options.beforeCommit(target) : QString();
    });
    return outcome;
}

} // namespace zlv
