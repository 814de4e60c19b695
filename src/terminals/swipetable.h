#pragma once

#include "protocol.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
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

// Writes swipes inside one transaction, all or nothing: commit() keeps every row added; once a
// row is refused (or the transaction could not begin) nothing more is written, commit() fails and
// the transaction is rolled back. Inside a caller's transaction the rows join that one. The
// transaction is held from construction to commit, so the swipes are taken from the terminal
// first (storeSwipes): no other seat waits for the terminal's line. On a server the rows are
// queued and written many at a time (BatchedInserts): a refusal may then show at a later add()
// or at commit(), and a row's identity is known when it is added either way.
class SwipeWriter {
public:
    SwipeWriter(Database& db, const SwipeTable& table);
    ~SwipeWriter();
    SwipeWriter(const SwipeWriter&) = delete;
    SwipeWriter& operator=(const SwipeWriter&) = delete;

    // False once anything failed (lastError says why).
    bool add(const SwipeRecord& swipe);
    // False when anything failed or the commit did: then no row of this writer is kept.
    bool commit();
    int written() const { return m_written; }
    // The identities of the rows written (after a failed commit they are gone).
    const RowIdRuns& writtenRows() const { return m_rows; }
    // The database's message for the first failure; empty while nothing failed.
    QString lastError() const { return m_lastError; }

private:
    void fail(const QString& error);

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    std::unique_ptr<TransactionScope> m_transaction;
    QSqlQuery m_insert; // the file's; a server queues the rows and writes many at a time
    bool m_failed = false;
    int m_written = 0;
    RowIdRuns m_rows;
    QString m_lastError;
};

// What storing one read's swipes did.
struct StoredSwipes {
    bool ok = false;
    int written = 0; // rows written: every swipe when ok, none otherwise
    RowIdRuns rows;  // their identities
    QString error;   // the database's message when not ok, never empty then
};

// Writes the swipes of one read, taken from the terminal beforehand, in one short transaction:
// every swipe or none. Nothing else runs while it is open (no terminal exchange, no events).
StoredSwipes storeSwipes(Database& db, const SwipeTable& table, const QList<SwipeRecord>& swipes);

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

// The same after a read from terminal `terminal` that stored `stored` rows, and the read enters
// the change log with the rows kept and the repeats, in the removal's transaction. When the
// removal fails, the table keeps the read's rows, repeats and all, and the entry says so.
bool removeRepeatsOfRead(Database& db, const SwipeTable& table, const RowIdRuns& written,
                         int terminal, int stored, int* kept, QString* lastError = nullptr);

} // namespace zlv
