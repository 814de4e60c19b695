#include "swipetable.h"

#include "store/database.h"
#include "store/sqldialect.h"

#include <QSqlError>

namespace zlv {

SwipeTable SwipeTable::pickUp() {
    return {QStringLiteral("cf"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d")};
}

SwipeTable SwipeTable::attendance() {
    return {QStringLiteral("teachkq"), QStringLiteral("yymmdd"), QStringLiteral("hhmmss"),
            QStringLiteral("cardnum"), QStringLiteral("eqipnum")};
}

SwipeWriter::SwipeWriter(Database& db, const SwipeTable& table)
    : m_transaction(std::make_unique<TransactionScope>(db))
    , m_insert(db.handle()) {
    const QString statement = QStringLiteral("insert into %1 (%2, %3, %4, %5) values (?, ?, ?, ?)")
                                  .arg(table.name, table.dateColumn, table.timeColumn,
                                       table.cardColumn, table.terminalColumn);
    if (!m_insert.prepare(db.translate(statement)))
        m_lastError = m_insert.lastError().text();
}

SwipeWriter::~SwipeWriter() = default;

bool SwipeWriter::add(const SwipeRecord& swipe) {
    m_insert.bindValue(0, toStoredValue(swipe.swipeDate));
    m_insert.bindValue(1, toStoredValue(swipe.swipeTime));
    m_insert.bindValue(2, swipe.cardNumber);
    m_insert.bindValue(3, swipe.terminalNumber);
    if (!m_insert.exec()) {
        m_lastError = m_insert.lastError().text();
        return false;
    }
    ++m_written;
    return true;
}

bool SwipeWriter::commit() {
    m_insert.finish();
    return m_transaction->commit();
}

bool removeRepeatedSwipes(Database& db, const SwipeTable& table, QString* lastError) {
    // The table is emptied and refilled rather than dropped and re-created, so its declared
    // column types and its indexes stay; the transaction makes the four steps one.
    const QString order = table.timeColumn;
    const QStringList statements = {
        QStringLiteral("drop table if exists tempinfo"),
        QStringLiteral("select distinct * into tempinfo from %1 order by %2")
            .arg(table.name, order),
        QStringLiteral("delete from %1").arg(table.name),
        QStringLiteral("insert into %1 select * from tempinfo order by %2").arg(table.name, order),
        QStringLiteral("drop table tempinfo"),
    };
    TransactionScope transaction(db); // inside a caller's transaction, part of that one
    if (!transaction.isActive() && !db.inTransaction()) {
        if (lastError)
            *lastError = db.lastError();
        return false;
    }
    // seats sharing a server: no swipe is written while the table is rebuilt, and one rebuild
    // at a time uses the scratch table
    if (!db.takeTurns(QStringLiteral("tempinfo")) || !db.lockTable(table.name)) {
        if (lastError)
            *lastError = db.lastError();
        return false;
    }
    for (const QString& statement : statements) {
        const SqlResult result = db.exec(statement);
        if (!result.ok) {
            if (lastError)
                *lastError = result.error;
            return false; // rolled back with the scope
        }
    }
    return !transaction.isActive() || transaction.commit();
}

} // namespace zlv
