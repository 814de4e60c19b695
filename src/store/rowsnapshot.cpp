/*
 * Reads a statement's rows into memory and serves them by position, identity or key text.
 * readStatementRows first maps each field to its column in the result and to a way of reading it,
 * then applies that map to every row. RowSnapshot builds a key index per column when findKey first
 * needs it; changeRow, insert, remove and reorder drop all of them, because they hold positions
 * and key texts that a change makes stale.
 */
#include "rowsnapshot.h"

#include "database.h"
#include "storedvalue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zlv {
namespace {

// what failed, where the engine gives no words of its own
const QString kReading = QStringLiteral("读取数据");

// How opening reads a column.
enum class ColumnRead : char { Value, Presence, Later };

} // namespace

RowSnapshot::RowSnapshot(QList<DatasetRow> rows)
    : m_rows(std::move(rows)) {}

QVariant RowSnapshot::value(int position, int column) {
    return hasRow(position) ? m_rows[position].values.value(column) : QVariant();
}

int RowSnapshot::find(qint64 id) {
    for (int position = 0; position < m_rows.size(); ++position)
        if (m_rows[position].id == id)
            return position;
    return -1;
}

int RowSnapshot::findKey(int column, const QString& key) {
    auto index = m_index.find(column);
    if (index == m_index.end()) {
        index = m_index.insert(column, {});
        // Runs from the last row to the first because inserting an existing key replaces its
        // position: with the same key at 5 and 2, 2 is stored last and stays, the first match.
        for (int position = int(m_rows.size()) - 1; position >= 0; --position)
            index->insert(keyText(m_rows[position].values.value(column)), position);
    }
    return index->value(key, -1);
}

bool RowSnapshot::forEach(const Visitor& visit) {
    for (int position = 0; position < m_rows.size(); ++position)
        if (!visit(position, m_rows[position]))
            break;
    // Stopping early is the visitor's choice, not a failed read, so the result is still true.
    return true;
}

// The indexes go before the caller writes. Finish writing through the reference before calling
// findKey, which would index the values as they stand at that moment.
DatasetRow& RowSnapshot::changeRow(int position) {
    m_index.clear();
    return m_rows[position];
}

void RowSnapshot::insert(int position, DatasetRow row) {
    m_index.clear();
    m_rows.insert(position, std::move(row));
}

void RowSnapshot::remove(int position) {
    m_index.clear();
    m_rows.removeAt(position);
}

// Must list each present position exactly once: rows are moved out, so an omitted one is lost and
// a repeated one is taken from an emptied row. {2, 0, 1} puts the third row first.
void RowSnapshot::reorder(const std::vector<int>& positions) {
    m_index.clear();
    QList<DatasetRow> sorted;
    sorted.reserve(m_rows.size());
    for (int position : positions)
        sorted << std::move(m_rows[position]);
    m_rows = std::move(sorted);
}

bool readStatementRows(Database& db, const QString& sql, const QVariantList& values,
                       const QString& identityColumn, const ColumnsAtOpening& plan,
                       StatementRows* read, QString* error) {
    if (!db.ensureConnected()) {
        *error = db.lastError();
        return false;
    }
    QSqlQuery query(db.handle());
    query.setForwardOnly(true);
    const bool ran = db.awaitAnswer([&] {
        if (!query.prepare(db.translate(sql)))
            return false;
        for (const QVariant& v : values)
            query.addBindValue(toStoredValue(v));
        return query.exec();
    });
    if (!ran) {
        *error = db.failureText(query.lastError(), kReading);
        return false;
    }

    const QSqlRecord record = query.record();
    const bool hasId = record.count() > 0 && record.fieldName(0) == identityColumn;
    // a server's tables show their row identity column in "*"; it is the identity, not a field
    QStringList selected;
    QList<int> selectedAt; // where each selected column is in the query
    for (int i = hasId ? 1 : 0; i < record.count(); ++i) {
        if (db.dialect().isRowIdentityColumn(record.fieldName(i)))
            continue;
        // With the identity at 0 and a server's identity column at 2 of four columns, this becomes
        // {1, 3}, so field 1 is read from query column 3.
        selectedAt << i;
        selected << record.fieldName(i);
    }
    // columns left out of the statement are fields all the same, in the table's order
    read->columns = plan.later.isEmpty() ? selected : plan.all;
    read->rows.clear();
    read->laterColumns.clear();
    const int count = int(read->columns.size());
    std::vector<ColumnRead> reads(count, ColumnRead::Value);
    std::vector<int> source(count, -1); // the column of the query
    for (int i = 0; i < count; ++i) {
        const QString& column = read->columns[i];
        // a join may repeat a name; a whole table's columns are unique
        const int at = plan.later.isEmpty() ? i : int(selected.indexOf(column));
        // A field the statement leaves out has no query column and keeps -1, which a Later read
        // never uses.
        source[i] = at < 0 ? -1 : selectedAt[at];
        if (plan.presence.contains(column)) {
            reads[i] = ColumnRead::Presence;
        } else if (plan.later.contains(column)) {
            reads[i] = ColumnRead::Later;
            read->laterColumns << i;
        }
    }
    const QVariant presentBlob = QVariant::fromValue(DeferredBlob{});
    const bool partial = !read->laterColumns.isEmpty();
    qint64 serial = 0;
    while (query.next()) {
        DatasetRow row;
        row.id = hasId ? query.value(0).toLongLong() : serial++;
        row.partial = partial;
        // Fills the row with null values, which is what a Later column and a blob that is not
        // there keep.
        row.values.resize(count);
        QVariant* rowValues = row.values.data();
        for (int i = 0; i < count; ++i) {
            switch (reads[i]) {
            case ColumnRead::Value:
                rowValues[i] = columnValue(query, source[i]);
                break;
            case ColumnRead::Presence:
                // Here the query's column is read as a yes or no, not as the blob itself; yes
                // stores the marker that isDeferred() recognises.
                if (query.value(source[i]).toBool())
                    rowValues[i] = presentBlob;
                break;
            case ColumnRead::Later:
                break; // read with the rest of the row
            }
        }
        read->rows << std::move(row);
    }
    // next() returns false at the end and on an error alike, so only the error tells a full read
    // from one cut short. After a failure the rows read so far remain in the result.
    if (query.lastError().isValid()) {
        *error = db.failureText(query.lastError(), kReading);
        return false;
    }
    return true;
}

} // namespace zlv
