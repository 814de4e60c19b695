#pragma once

#include "changelog.h"
#include "field.h"
#include "rowsource.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QSqlQuery;

namespace zlv {

class Database;
struct SqlResult;

// Writes a dataset's rows to its base table by their identities: the changed columns of a row,
// a new row (taking the table's next counters), a removal, and whether a row is still there.
// Each write that changed a value enters the change log in the write's transaction.
class RowWriter {
public:
    explicit RowWriter(Database& db);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // The table and the dataset's data fields; `writable` marks those that are its columns.
    void setTable(const QString& table, const FieldDefs& fields, const QList<bool>& writable);
    // Lets go of the statement kept for a run of inserts.
    void reset();

    enum class Update { Written, Failed, NotMatched };
    // Writes the modified columns. Unless `overwriting`, they must still hold what `before`
    // held: another seat's store since leaves the row unmatched instead of overwritten
    // (pictures are not compared).
    [[nodiscard]] Update update(const DatasetRow& row, const DatasetRow& before,
                                const QList<bool>& modified, bool overwriting);
    // Writes the row's non-empty columns; the row gets its identity and the counters it left
    // empty. Inside a caller's transaction (`joinsTransaction`) it may wait to be written.
    [[nodiscard]] bool insert(DatasetRow& row, bool joinsTransaction);
    // The rows removed (0 when it was gone), or nothing when the engine failed.
    [[nodiscard]] std::optional<int> remove(qint64 id);
    [[nodiscard]] std::optional<bool> exists(qint64 id);
    QString lastError() const { return m_lastError; }

private:
    bool takesCounter(const DatasetRow& row, int field) const;
    bool fail(const QString& message);
    ChangeEntry entryOf(ChangeAction action, const DatasetRow& row,
                        const QList<ColumnChange>& changes);
    bool logAdded(const DatasetRow& row);

    Database& m_db;
    QString m_table;
    FieldDefs m_fields;
    QList<bool> m_writable;
    QString m_lastError;
    std::unique_ptr<QSqlQuery> m_insertQuery;
    QString m_insertSql;
    int m_insertConnection = -1; // the connection m_insertQuery was prepared on
};

// Writes one column of the rows of `table` whose `keyColumn` holds `key`, and enters each row
// whose value changed in the change log, all in one transaction.
[[nodiscard]] SqlResult writeColumnByKey(Database& db, const QString& table,
                                         const QString& keyColumn, const QVariant& key,
                                         const QString& column, const QVariant& value);

} // namespace zlv
