#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

namespace zlv {

class Database;

// New rows written to a server many at a time. Every statement on a server costs a round trip,
// so inside a transaction new rows wait in a queue, one per table and set of columns, and a
// queue is written as one copy (the server's bulk load: values sent as data, never as
// statement text) when it is full, before the connection runs any other statement, and before
// the commit. A row gets its identity and counters at once, taken from the table's sequences in
// blocks, so its writer knows them before the row is written.
//
// The first row of a table in a transaction is written at once: its write takes the table's
// lock for the transaction as any write does, before an identity is taken from a block, so a
// seat that locks the table to read it (the removal of repeated swipes) waits for these rows.
//
// A failed write spoils the transaction: no queued row is stored, every later row and statement
// is refused with the same message, and the commit reports it.
class BatchedInserts {
public:
    explicit BatchedInserts(Database& db);
    ~BatchedInserts();
    BatchedInserts(const BatchedInserts&) = delete;
    BatchedInserts& operator=(const BatchedInserts&) = delete;

    struct NewRow {
        qint64 rowId = 0;
        QVariantList counters; // the counters' values, in the order they were named
    };

    // Queues a row of `table` (names in the program's dialect): `values` of `columns`, and the
    // next values of the counter columns named in `counters` (bare names).
    [[nodiscard]] std::optional<NewRow> append(const QString& table, const QStringList& columns,
                                               const QVariantList& values,
                                               const QStringList& counters = {});
    // Queues a row whose identity nobody asks for: the server numbers it as it writes it.
    [[nodiscard]] bool queue(const QString& table, const QStringList& columns,
                             const QVariantList& values);
    // Writes every queued row; false once anything failed.
    [[nodiscard]] bool flush();
    // The transaction ended: queued rows and identities not given out are dropped (the
    // sequences do not take them back; numbering stays in the order rows were written).
    void reset();
    // Why the transaction's rows could not be stored; empty while nothing failed.
    QString failure() const { return m_failure; }

    // How many rows of `columns` values one write holds (some 65,000 values).
    [[nodiscard]] static int rowsPerWrite(int columns);

private:
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;
    using Parameters = QList<std::optional<QByteArray>>; // null for a null value

    // Rows of one table and set of columns waiting to be written.
    struct Pending {
        QString copy; // "copy t (c1, c2) from stdin" as the server reads it
        int columns = 0;
        int rows = 0;
        QByteArray data; // the rows in the copy's text form
    };
    // Numbers of one sequence taken for this transaction and not given out yet.
    struct IdentityBlock {
        QByteArray sequence; // its name, as the server finds it
        QList<qint64> free;
        int nextSize = 2;
    };

    std::optional<NewRow> store(const QString& table, QStringList columns,
                                const QVariantList& values, const QStringList& counters,
                                bool numbered);
    std::optional<NewRow> writeAtOnce(const QString& insert, const Parameters& values,
                                      const QStringList& returned);
    // The server's form of a statement, translated once: the same few come with every row.
    const QString& translated(const QString& statement);
    std::optional<qint64> nextIdentity(const QString& table, const QString& column);
    bool enqueue(const QString& copy, int columns, const Parameters& values);
    bool write(Pending& pending);
    Result run(const QString& statement, const Parameters& values);
    void fail(pg_conn* connection, const pg_result* result);

    Database& m_db;
    QList<Pending> m_pending;                   // in the order of each shape's first row
    QHash<QString, IdentityBlock> m_identities; // by table and column
    QSet<QString> m_tablesWritten;              // tables this transaction has written a row of
    QHash<QString, QString> m_translations;
    QString m_failure;
};

} // namespace zlv
