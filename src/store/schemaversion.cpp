/*
 * Brings a database up to the program's last schema version and refuses one that is newer.
 * upgradeSchema reads the stored number and returns at once when it is the last one; otherwise it
 * opens a transaction, waits its turn, reads the number again and applies the steps above it in
 * order. The new number is written after the last step and committed with the changes, so tables
 * and number move together. Errors travel as texts, an empty one meaning success.
 */
#include "schemaversion.h"

#include "database.h"
#include "schema.h"

#include <algorithm>

namespace zlv {
namespace {

// One seat at a time brings the database up; the others then find it done.
const QString kUpgradeTurn = QStringLiteral("schemaversion");

QStringList lowerCased(QStringList names) {
    for (QString& name : names)
        name = name.toLower();
    names.sort();
    return names;
}

// Empty when every table of version 1 is there with its columns; which one differs otherwise.
QString differingTable(Database& db) {
    for (const TableDef& table : tablesOfVersion(1)) {
        QStringList declared;
        for (const FieldDef& f : table.fields)
            declared << f.name;
        // Letter case and column order do not count, but one column too many or too few does: "ID,
        // Name" equals "name, id". Column types are not compared.
        if (lowerCased(db.columnsOf(table.name)) != lowerCased(declared))
            return table.name;
    }
    return {};
}

std::optional<int> readNumber(Database& db, const QString& statement, QString* error) {
    const SqlResult r = db.exec(statement);
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    // A missing row or a null reads as 0, which is what max(version) gives for an empty table.
    return r.rows.value(0).value(0).toInt();
}

// Version 2: the change log.
QString addChangeLog(Database& db) {
    QSqlDatabase handle = db.handle();
    const TableDef* log = schemaTable(QStringLiteral("changelog"));
    if (QString error = createTable(handle, *log, db.engine()); !error.isEmpty())
        return error;
    return ensureIndexes(handle, db.engine());
}

} // namespace

const QList<SchemaStep>& schemaSteps() {
    static const QList<SchemaStep> steps{{2, addChangeLog}};
    return steps;
}

int schemaVersionAfter(const QList<SchemaStep>& steps) {
    return steps.isEmpty() ? 1 : steps.last().version;
}

QString newerSchemaText() {
    return QStringLiteral("数据库的版本比本程序新，请升级本程序。");
}

std::optional<int> storedSchemaVersion(Database& db, QString* error) {
    const std::optional<int> has = readNumber(db, db.dialect().hasSchemaVersion(), error);
    // The number is read only once it is known to exist: on a server a select from a missing table
    // fails and spoils the transaction.
    if (!has || *has == 0)
        return has;
    return readNumber(db, db.dialect().readSchemaVersion(), error);
}

QString writeSchemaVersion(Database& db, int version) {
    for (const QString& statement : db.dialect().writeSchemaVersion(version))
        if (const SqlResult r = db.exec(statement); !r.ok)
            return r.error;
    return {};
}

QString upgradeSchema(Database& db, const QList<SchemaStep>& steps) {
    Q_ASSERT(std::is_sorted(steps.cbegin(), steps.cend(),
                            [](const auto& a, const auto& b) { return a.version < b.version; }));
    const int latest = schemaVersionAfter(steps);
    QString error;
    // the usual case reads one number and writes nothing
    std::optional<int> stored = storedSchemaVersion(db, &error);
    if (stored && *stored == latest)
        return {};
    if (stored && *stored > latest)
        return newerSchemaText();
    // A failed first read comes here too; the second read reports the error if it fails again.
    TransactionScope transaction(db);
    if (!transaction.isActive())
        return db.lastError();
    if (!db.takeTurns(kUpgradeTurn))
        return db.lastError();
    stored = storedSchemaVersion(db, &error); // another seat may have been first
    if (!stored)
        return error;
    int version = *stored;
    if (version > latest)
        return newerSchemaText();
    if (version == 0) {
        if (const QString table = differingTable(db); !table.isEmpty())
            return QStringLiteral("数据库中的表与本程序的不符（%1），无法使用。").arg(table);
        version = 1;
    }
    // A database without a number goes from 0 to 1, takes step 2 and is stored as 2; one found at
    // 2 after the wait skips that step.
    for (const SchemaStep& step : steps) {
        if (step.version <= version)
            continue;
        if (error = step.apply(db); !error.isEmpty())
            return QStringLiteral("数据库升级到第 %1 版没有成功：%2").arg(step.version).arg(error);
        version = step.version;
    }
    if (error = writeSchemaVersion(db, latest); !error.isEmpty())
        return error;
    return transaction.commit() ? QString() : db.lastError();
}

} // namespace zlv
