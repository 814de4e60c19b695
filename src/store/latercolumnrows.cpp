/*
 * Fills in the columns that were left out of rows already held in memory, when they are first
 * needed. Asking for one value reads a batch of rows by identity, while searching a left-out
 * column reads the whole table. Both ways end in fillLaterValues(), which clears the partial mark
 * of the rows it was given.
 */
#include "latercolumnrows.h"

#include "database.h"
#include "datasetstatement.h"

namespace zlv {
namespace {

// Rows whose left-out values are read together.
constexpr int kRowsReadTogether = 64;

} // namespace

// The database is held by reference and must outlive this object.
LaterColumnRows::LaterColumnRows(Database& db, QString table, QStringList columns, QList<int> later,
                                 QList<DatasetRow> rows)
    : RowSnapshot(std::move(rows))
    , m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
    , m_later(std::move(later)) {}

QVariant LaterColumnRows::value(int position, int column) {
    if (hasRow(position) && m_rows[position].partial && isLater(column))
        completeRow(position);
    return RowSnapshot::value(position, column);
}

int LaterColumnRows::findKey(int column, const QString& key) {
    readColumn(column);
    return RowSnapshot::findKey(column, key);
}

void LaterColumnRows::completeRow(int position) {
    if (!hasRow(position) || !m_rows[position].partial)
        return;
    QList<int> positions;
    // Rows already complete are skipped and do not count: with all rows partial, asking for row 0
    // fills 0 to 63, and row 64 starts the next batch.
    for (int p = position; p < m_rows.size() && positions.size() < kRowsReadTogether; ++p)
        if (m_rows[p].partial)
            positions << p;
    fillLaterValues(positions, false);
}

void LaterColumnRows::readColumn(int column) {
    if (!isLater(column))
        return;
    QList<int> positions;
    for (int p = 0; p < m_rows.size(); ++p)
        if (m_rows[p].partial)
            positions << p;
    // The list is cleared only after a successful read, since fillLaterValues() needs it to place
    // the values.
    if (fillLaterValues(positions, true)) // every row holds every value now
        m_later.clear();
}

bool LaterColumnRows::fillLaterValues(const QList<int>& positions, bool wholeTable) {
    QStringList columns;
    for (int c : std::as_const(m_later))
        columns << m_columns[c];
    // The result may come in any order, so its rows are matched by identity.
    QHash<qint64, int> positionOf;
    QVariantList ids;
    for (int p : positions) {
        positionOf.insert(m_rows[p].id, p);
        ids << m_rows[p].id;
    }
    const SqlResult read =
        m_db.exec(laterValuesStatement(m_table, columns, wholeTable ? -1 : int(ids.size())),
                  wholeTable ? QVariantList() : ids);
    if (!read.ok)
        return false; // still partial: asked again, they are read again
    for (const QVariantList& values : read.rows) {
        // Rows that were not asked for, such as those added since opening, are passed over.
        const auto p = positionOf.constFind(values.value(0).toLongLong());
        if (p == positionOf.cend())
            continue;
        DatasetRow& row = changeRow(*p);
        // Value 0 is the identity, so the left-out columns start at 1.
        for (int i = 0; i < m_later.size(); ++i)
            row.values[m_later[i]] = values.value(i + 1);
    }
    // rows deleted since opening keep their left-out values empty
    for (int p : std::as_const(positions))
        m_rows[p].partial = false;
    return true;
}

} // namespace zlv
