#pragma once

#include "protocol.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <utility>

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

// Row identities kept as runs of consecutive numbers (first, last): the rows one read wrote,
// which on the file are one run and on a server one run unless another seat wrote at once.
class RowIdRuns {
public:
    void add(qint64 rowId);
    const QList<std::pair<qint64, qint64>>& runs() const { return m_runs; }

private:
    QList<std::pair<qint64, qint64>> m_runs;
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
    // The identities of the rows written (after a failed commit they are gone).
    const RowIdRuns& writtenRows() const { return m_rows; }
    QString lastError() const { return m_lastError; }

private:
    std::unique_ptr<TransactionScope> m_transaction;
    QSqlQuery m_insert;
    bool m_returnsRowId = false; // a server names the new row's identity in the insert's result
    int m_written = 0;
    RowIdRuns m_rows;
    QString m_lastError;
};

// Leaves the table without repeated rows (rows equal in every column), each distinct row kept
// once, in one transaction: when any step fails the table is left as it was. Only the rows added
// since the last removal are compared (the database notes up to which row the table is known to
// hold no repeats); a table without that note, or whose rows were renumbered since, is rebuilt
// whole once through the scratch table tempinfo, ordered by time, keeping its columns, types and
// indexes. Returns false on failure (lastError, when given, says why).
bool removeRepeatedSwipes(Database& db, const SwipeTable& table, QString* lastError = nullptr);
// The same after a read: `kept` receives how many of the rows the read wrote (`written`) remain,
// the others having repeated an earlier row (a row of the table before them, or of the read).
bool removeRepeatedSwipes(Database& db, const SwipeTable& table, const RowIdRuns& written,
                          int* kept, QString* lastError = nullptr);

} // namespace zlv
