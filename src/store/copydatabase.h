#pragma once

#include "databasetarget.h"
#include "schema.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace zlv {

class Database;

struct TableCount {
    QString table;
    qint64 rows = 0;
};

struct CopyOutcome {
    QString error;            // empty when the copy is complete
    QList<TableCount> counts; // rows of every table, as found in both databases
};

// Receives one row of a table, its values in the table's column order; false stops the reading.
using RowSink = std::function<bool(const QVariantList& values)>;

// Where a copy reads its rows from: a database of the program's own, or another form of the
// same tables (an office's older database file).
class CopySource {
public:
    virtual ~CopySource() = default;
    // The rows the source holds for a table of the schema, compared with what was written.
    [[nodiscard]] virtual qint64 rowCount(const TableDef& table, QString* error) = 0;
    // Hands every row of the table to `row`, values in the order of `table.fields` (a column the
    // source lacks reads as null). Returns why the table could not be read, empty on success.
    [[nodiscard]] virtual QString readRows(const TableDef& table, const RowSink& row) = 0;
};

// Rows copied so far and the rows to copy in all, after each table and every few thousand rows.
using CopyProgress = std::function<void(qint64 rowsCopied, qint64 rowsInAll)>;

struct CopyOptions {
    CopyProgress progress;
    // Runs in the target's transaction once every row is written and counted (the counts of
    // every table); an error rolls the whole copy back.
    std::function<QString(Database& target, const QList<TableCount>& counts)> beforeCommit;
};

// Copies every table and row of the program's schema from one database into a new one: a file
// that does not exist yet or an empty server database. The source is read in one transaction;
// the target is written in one, which is kept only when every table holds as many rows as the
// source's. Counters (class, nation, duty, build numbers) go on after the copied ones.
[[nodiscard]] CopyOutcome copyDatabase(const DatabaseTarget& from, const DatabaseTarget& to);

// The same from any source, whose reading the caller has prepared (one consistent view).
[[nodiscard]] CopyOutcome copyDatabase(CopySource& from, const DatabaseTarget& to,
                                       const CopyOptions& options = {});

} // namespace zlv
