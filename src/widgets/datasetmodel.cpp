/*
 * Translates a dataset's signals into the begin and end calls Qt's model protocol demands, and
 * cell reads and edits into dataset calls. m_fieldIndexes maps each grid column to a field index
 * and is rebuilt on every reset, since reopening may change the fields. Reads pass through
 * toldRead, which watches for a new read failure; edits first make the row the dataset's current
 * record.
 */
#include "datasetmodel.h"

#include "store/dataset.h"

namespace zlv {

// m_allFields is worked out from m_columns, not from the parameter, which has been moved from by
// then; it relies on m_columns being declared first.
DatasetModel::DatasetModel(Dataset* dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(std::move(columns))
    , m_allFields(m_columns.isEmpty()) {
    resolveColumns();
    connect(dataset, &Dataset::aboutToReset, this, &DatasetModel::beginResetModel);
    connect(dataset, &Dataset::reset, this, [this] {
        // Must run before endResetModel, when views ask again for the columns.
        resolveColumns();
        endResetModel();
    });
    connect(dataset, &Dataset::aboutToInsertRow, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, &DatasetModel::endInsertRows);
    connect(dataset, &Dataset::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, &DatasetModel::endRemoveRows);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Announces every cell as changed without a reset, so views keep their current row and
    // selection.
    connect(dataset, &Dataset::valuesChanged, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

void DatasetModel::resolveColumns() {
    if (m_allFields) {
        m_columns.clear();
        for (const FieldDef& f : m_dataset->fields())
            m_columns << GridColumn{f.name, f.name};
    }
    // Kept parallel to m_columns: entry n is the field behind column n.
    m_fieldIndexes.clear();
    for (const GridColumn& c : m_columns)
        m_fieldIndexes << m_dataset->fieldIndex(c.field);
}

int DatasetModel::fieldIndexOfColumn(int column) const {
    return m_fieldIndexes.value(column, -1);
}

// Reads through `read`; a failure this read is the first to meet goes to rowsUnreadable.
template <typename Read> auto DatasetModel::toldRead(Read read) const {
    // Only a change from no failure to a failure is signalled. One already recorded before this
    // read stays silent, so repainting many cells doesn't repeat the message.
    const bool readable = m_dataset->readFailure().isEmpty();
    auto result = read();
    if (readable && !m_dataset->readFailure().isEmpty())
        Q_EMIT const_cast<DatasetModel*>(this)->rowsUnreadable(m_dataset->readFailure());
    return result;
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A flat table has no child rows. m_dataset is a QPointer and turns null once the dataset is
    // destroyed, which leaves the model empty.
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return 0;
    return toldRead([this] { return m_dataset->recordCount(); });
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataset)
        return {};
    const int field = m_fieldIndexes.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
        return toldRead([&] { return QVariant(m_dataset->displayText(index.row(), field)); });
    case Qt::EditRole:
        return toldRead([&] { return m_dataset->valueAt(index.row(), field); });
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // setValueAt names no row and writes to the current record, so the dataset must stand on the
    // edited row first. If the move or edit() fails, nothing is written.
    if (m_dataset->recNo() != index.row() && !m_dataset->moveTo(index.row()))
        return false;
    return m_dataset->edit() &&
           m_dataset->setValueAt(m_fieldIndexes.value(index.column(), -1), value);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].title;
    // Row headings and sections out of range get Qt's default, the section number counted from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A column without a matching field stays read-only even when editing is switched on, and
    // setData relies on this check.
    const int field = m_fieldIndexes.value(index.column(), -1);
    if (m_editable && m_dataset && !m_dataset->isReadOnly() && field >= 0 &&
        field < m_dataset->fields().size())
        f |= Qt::ItemIsEditable;
    return f;
}

void DatasetModel::sort(int column, Qt::SortOrder order) {
    // A column out of range, such as the -1 of a header with no sort indicator, is passed on as
    // field -1.
    if (m_dataset)
        m_dataset->sortBy(m_fieldIndexes.value(column, -1), order);
}

} // namespace zlv
