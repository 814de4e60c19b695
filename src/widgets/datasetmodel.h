#pragma once

#include "store/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace zlv {

// A column of a grid: the field it shows and its heading. The width is the least the grid gives
// it; a grid widens columns to their content.
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
    bool hidden = false;
};

// The rows of a dataset as a table model: one row per record, one column per grid column
// (every field when no columns are given), in the dataset's order. sort() sorts the dataset
// itself (a grid of GridOrder::Dataset; other grids order only their view); edits go through
// the dataset's states and hooks. Rows of a listing that cannot be read show empty, and the
// first read that finds them so says why (rowsUnreadable).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QList<GridColumn> columns = {},
                          QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    const QList<GridColumn>& columns() const { return m_columns; }
    void setEditable(bool editable) { m_editable = editable; }
    int fieldIndexOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    // Reading rows for the view found rows of the dataset that cannot be read: the engine's
    // message, once for each failure (one an export or a report met first is theirs to tell).
    void rowsUnreadable(const QString& message);

private:
    void resolveColumns();
    template <typename Read> auto toldRead(Read read) const;

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    bool m_allFields;
    QList<int> m_fieldIndexes;
    bool m_editable = false;
};

} // namespace zlv
