#pragma once

#include "rowsnapshot.h"

namespace zlv {

class Database;

// Every row of a whole-table statement in memory, with some of the table's columns left out at
// opening: a row's other values are read by its identity the first time one of them is asked
// for, with the rows after it, so that walking the list row by row (an export, a report) reads
// them a page at a time. Searching or sorting by a column left out reads it for every row.
class LaterColumnRows final : public RowSnapshot {
public:
    // `columns` names every column, `later` the positions of those left out.
    LaterColumnRows(Database& db, QString table, QStringList columns, QList<int> later,
                    QList<DatasetRow> rows);

    QVariant value(int position, int column) override;
    int findKey(int column, const QString& key) override;
    void readColumn(int column) override;
    void completeRow(int position) override;

private:
    bool isLater(int column) const { return m_later.contains(column); }
    bool fillLaterValues(const QList<int>& positions, bool wholeTable);

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    QList<int> m_later; // until every row holds every value
};

} // namespace zlv
