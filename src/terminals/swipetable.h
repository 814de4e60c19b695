#pragma once

#include "protocol.h"

#include <QSqlQuery>
#include <QString>
#include <memory>

namespace zlv {

class Database;
class TransactionScope;

// A table that receives swipes: its name and the four columns of a swipe record.
struct SwipeTable {
    QString name;
    QString dateColumn;
    QString timeColumn;
    QString cardColumn;
    QString terminalColumn;

    static SwipeTable pickUp();     // cf (a, b, c, d)
    static SwipeTable attendance(); // teachkq (yymmdd, hhmmss, cardnum, eqipnum)
};

// Writes the swipes of one read inside one transaction; commit() keeps what was written, so a
// read that fails half-way still keeps the swipes it got.
class SwipeWriter {
public:
    SwipeWriter(Database& db, const SwipeTable& table);
    ~SwipeWriter();
    SwipeWriter(const SwipeWriter&) = delete;
    SwipeWriter& operator=(const SwipeWriter&) = delete;

    bool add(const SwipeRecord& swipe);
    bool commit();
    int written() const { return m_written; }
    QString lastError() const { return m_lastError; }

private:
    std::unique_ptr<TransactionScope> m_transaction;
    QSqlQuery m_insert;
    int m_written = 0;
    QString m_lastError;
};

// Leaves the table without repeated rows (rows equal in every column), each distinct row kept
// once, in one transaction: when any step fails the table is left as it was. Only the rows added
// since the last removal are compared (the database notes up to which row the table is known to
// hold no repeats); a table without that note, or whose rows were renumbered since, is rebuilt
// whole once through the scratch table tempinfo, ordered by time, keeping its columns, types and
// indexes. Returns false on failure (lastError, when given, says why).
bool removeRepeatedSwipes(Database& db, const SwipeTable& table, QString* lastError = nullptr);

} // namespace zlv
