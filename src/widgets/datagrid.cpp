#include "datagrid.h"

#include "app/datasetfailures.h"
#include "app/services.h"
#include "datasetmodel.h"
#include "inputrefusal.h"
#include "store/dataset.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace zlv {
namespace {

// Column widths follow the heading and the first rows read (a listing fetched as needed is not
// read on for them), up to a width that leaves room for the other columns.
constexpr int kFittedRows = 200;
constexpr int kWidestFittedColumn = 320;
// A grid asks for room to show all its columns, up to this width.
constexpr int kWidestGrid = 960;

// The grid's order of the dataset's rows. Sorting is stable (equal values keep the dataset's
// order) and happens when asked for and when the rows are new (the dataset reopened), not on
// every change, so a row being typed stays put.
class ViewOrder final : public QSortFilterProxyModel {
public:
    explicit ViewOrder(DatasetModel* rows, QObject* parent)
        : QSortFilterProxyModel(parent) {
        setDynamicSortFilter(false);
        setSortRole(Qt::EditRole);
        setSourceModel(rows);
        // after the proxy's own handler, which has told every view of the reset by then
        connect(rows, &QAbstractItemModel::modelReset, this, [this] {
            if (sortColumn() >= 0)
                sort(sortColumn(), sortOrder());
        });
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        return compareFieldValues(left.data(Qt::EditRole), right.data(Qt::EditRole)) < 0;
    }
};

// A cell typed in refuses what the store cannot keep, as the bound boxes do.
class CellEditing final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            refuseUnstorableInput(*line);
        return editor;
    }
};

} // namespace

DataGrid::DataGrid(DatasetModel* model, QWidget* parent, GridOrder order)
    : QTableView(parent)
    , m_model(model) {
    QAbstractItemModel* shown = model;
    if (order == GridOrder::View) {
        m_sorted = new ViewOrder(model, this);
        shown = m_sorted;
    }
    // connected before the view's own handlers, which move the selection off a removed row
    connect(shown, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_removingRows = true; });
    connect(shown, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_removingRows = false;
        showCurrentRecord();
    });
    setModel(shown);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // no sort indicator yet: the rows come in the dataset's order until a header is clicked
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    horizontalHeader()->setSortIndicatorShown(true);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setResizeContentsPrecision(kFittedRows);
    setItemDelegate(new CellEditing(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    applyColumnLayout();

    Dataset* ds = model->dataset();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, ds](const QModelIndex& current) {
                // while a row goes (a cancelled insert) the view moves its own selection; that
                // is no move of the user's, which would store the row being dropped
                const int row = current.isValid() ? datasetRow(current.row()) : -1;
                if (m_removingRows || row < 0 || ds->recNo() == row)
                    return;
                // a record that may not be left keeps the selection on it
                if (ds->moveTo(row))
                    return;
                QMetaObject::invokeMethod(this, &DataGrid::showCurrentRecord, Qt::QueuedConnection);
                if (m_messages)
                    reportUnlessOk(false, *ds, *m_messages, window());
            });

    connect(ds, &Dataset::currentChanged, this, &DataGrid::showCurrentRecord);
    // after the view's own reset, which forgets its current row (the view's order, applied to
    // the new rows next, keeps it on the same record)
    connect(shown, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        showCurrentRecord();
    });
    showCurrentRecord();
}

int DataGrid::datasetRow(int viewRow) const {
    if (!m_sorted)
        return viewRow >= 0 && viewRow < m_model->rowCount() ? viewRow : -1;
    const QModelIndex source = m_sorted->mapToSource(m_sorted->index(viewRow, 0));
    return source.isValid() ? source.row() : -1;
}

int DataGrid::viewRow(int datasetRow) const {
    if (!m_sorted)
        return datasetRow >= 0 && datasetRow < m_model->rowCount() ? datasetRow : -1;
    const QModelIndex shown = m_sorted->mapFromSource(m_model->index(datasetRow, 0));
    return shown.isValid() ? shown.row() : -1;
}

void DataGrid::moveToFirstShownRow() {
    if (model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, std::max(currentIndex().column(), 0)));
}

void DataGrid::reportFailuresTo(MessageService& messages) {
    m_messages = &messages;
    // queued: the failure is met while the grid paints its rows
    connect(
        m_model, &DatasetModel::rowsUnreadable, this,
        [this, &messages](const QString& message) { messages.error(window(), message); },
        Qt::QueuedConnection);
}

void DataGrid::applyColumnLayout() {
    const auto& columns = m_model->columns();
    for (int c = 0; c < model()->columnCount(); ++c) {
        const GridColumn column = columns.value(c);
        setColumnHidden(c, column.hidden);
        if (column.hidden)
            continue;
        const int fitted = std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
        setColumnWidth(c, std::max(column.width, std::min(fitted, kWidestFittedColumn)));
    }
    updateGeometry();
}

QSize DataGrid::sizeHint() const {
    const int columns = horizontalHeader()->length();
    const int rowHeadings = verticalHeader()->isHidden() ? 0 : verticalHeader()->sizeHint().width();
    const int needed =
        columns + rowHeadings + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {std::min(needed, kWidestGrid), QTableView::sizeHint().height()};
}

void DataGrid::showCurrentRecord() {
    const int row = viewRow(m_model->dataset()->recNo());
    const QModelIndex current = currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const int column = current.isValid() ? current.column() : 0;
    selectionModel()->setCurrentIndex(model()->index(row, column),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

} // namespace zlv
