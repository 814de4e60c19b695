#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace zlv {

class RowSnapshot;

// One row of a dataset: its identity (the row id of the table it writes to, or its position
// when its rows have no single source row) and its stored values.
struct DatasetRow {
    qint64 id = -1;
    QVariantList values;
    bool partial = false; // values of columns read later are still missing (empty)
};

// A blob whose row has one but which has not been read yet: a list of records need not carry
// every photo; a row's blob is read when it is asked for.
struct DeferredBlob {};

[[nodiscard]] inline bool isDeferred(const QVariant& raw) {
    return raw.metaType() == QMetaType::fromType<DeferredBlob>();
}

// Where a dataset's rows are held: every row in memory, rows read a page at a time as they are
// asked for, or every row in memory with some columns read when a row is first looked at.
// Positions count from 0; columns are the dataset's data fields.
class RowSource {
public:
    using Visitor = std::function<bool(int position, const DatasetRow& row)>;

    virtual ~RowSource() = default;

    [[nodiscard]] virtual int count() = 0;
    [[nodiscard]] virtual bool hasRow(int position) = 0;
    // The row at the position as held (a row's columns read later may still be missing); an
    // empty row (identity -1) at a position without one.
    [[nodiscard]] virtual DatasetRow row(int position) = 0;
    // A stored value; one that opening left out is read first. Null outside the rows.
    [[nodiscard]] virtual QVariant value(int position, int column) = 0;
    // The position of the row with the identity, or -1.
    [[nodiscard]] virtual int find(qint64 id) = 0;
    // The first row whose column's value has the key text (keyText), or -1.
    [[nodiscard]] virtual int findKey(int column, const QString& key) = 0;
    // Every row in order, as held, until the visitor returns false; false when the rows could
    // not be read.
    [[nodiscard]] virtual bool forEach(const Visitor& visit) = 0;
    // Every row holds the column's values from now on (searching or sorting by it).
    virtual void readColumn(int column) = 0;
    // The engine's message of a read that failed after opening; empty while every read succeeded.
    [[nodiscard]] virtual QString readFailure() const = 0;
    // The rows held in memory, which editing changes; nullptr while they are read as needed.
    [[nodiscard]] virtual RowSnapshot* snapshot() = 0;
};

} // namespace zlv
