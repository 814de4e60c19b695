#include "datagrid.h"

#include "datasetmodel.h"
#include "store/dataset.h"

#include <QHeaderView>

namespace zlv {

DataGrid::DataGrid(DatasetModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model) {
    // connected before the view's own handlers, which move the selection off a removed row
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_removingRows = true; });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_removingRows = false;
        showCurrentRecord();
    });
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // no sort indicator yet: enabling sorting must not reorder the shared dataset
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    horizontalHeader()->setSortIndicatorShown(true);
    verticalHeader()->setDefaultSectionSize(22);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    applyColumnLayout();

    Dataset* ds = model->dataset();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, ds](const QModelIndex& current) {
                // while a row goes (a cancelled insert) the view moves its own selection; that
                // is no move of the user's, which would store the row being dropped
                if (!m_removingRows && current.isValid() && ds->recNo() != current.row())
                    ds->moveTo(current.row());
            });

    connect(ds, &Dataset::currentChanged, this, &DataGrid::showCurrentRecord);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        showCurrentRecord();
    });
    showCurrentRecord();
}

void DataGrid::applyColumnLayout() {
    const auto& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width > 0)
            setColumnWidth(c, columns[c].width);
        setColumnHidden(c, columns[c].hidden);
    }
}

void DataGrid::showCurrentRecord() {
    const int row = m_model->dataset()->recNo();
    const QModelIndex current = currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const int column = current.isValid() ? current.column() : 0;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

} // namespace zlv
