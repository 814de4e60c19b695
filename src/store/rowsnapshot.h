#pragma once

#include "rowsource.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace zlv {

class Database;

// Every row of a statement in memory, as read at opening: the rows a dataset edits, inserts
// into, removes from and sorts on the client.
class RowSnapshot : public RowSource {
public:
    explicit RowSnapshot(QList<DatasetRow> rows = {});

    int count() override { return int(m_rows.size()); }
    bool hasRow(int position) override { return position >= 0 && position < m_rows.size(); }
    DatasetRow row(int position) override { return m_rows.value(position); }
    QVariant value(int position, int column) override;
    int find(qint64 id) override;
    int findKey(int column, const QString& key) override;
    bool forEach(const Visitor& visit) override;
    void readColumn(int) override {}
    QString readFailure() const override { return {}; }
    RowSnapshot* snapshot() override { return this; }

    // The row holds every value from now on (before it is edited).
    virtual void completeRow(int) {}
    // A row to change in place; valid until the rows change otherwise.
    [[nodiscard]] DatasetRow& changeRow(int position);
    void insert(int position, DatasetRow row);
    void remove(int position);
    // Puts the rows in the order of their present positions listed.
    void reorder(const std::vector<int>& positions);

protected:
    QList<DatasetRow> m_rows;

private:
    QHash<int, QHash<QString, int>> m_index; // column -> key text -> first position
};

// How opening reads the columns of a whole-table statement (DatasetStatement says which): a
// blob column's presence only, and columns left out until their row is looked at; `all` names
// the table's columns in their order, which are the fields whatever opening reads.
struct ColumnsAtOpening {
    QStringList presence;
    QStringList later;
    QStringList all;
};

// A statement's rows as read: the result's columns (without the identity column) and the rows.
struct StatementRows {
    QStringList columns;
    QList<DatasetRow> rows;
    QList<int> laterColumns; // columns of `columns` whose values are not read yet
};

// Runs the statement and reads every row. A first column named identityColumn holds the rows'
// identities; without it a row's identity is its position. False with *error when the engine
// fails.
[[nodiscard]] bool readStatementRows(Database& db, const QString& sql, const QVariantList& values,
                                     const QString& identityColumn, const ColumnsAtOpening& plan,
                                     StatementRows* read, QString* error);

} // namespace zlv
