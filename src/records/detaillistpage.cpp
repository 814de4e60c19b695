/*
 * Shows a dataset in a read-only grid and passes double-clicks on as a signal without a row. The
 * model and grid belong to the page; the dataset is only handed to the model.
 */
#include "detaillistpage.h"

#include "widgets/datagrid.h"

#include <QMenu>
#include <QVBoxLayout>

namespace zlv {

DetailListPage::DetailListPage(Dataset* dataset, const QList<GridColumn>& columns, QWidget* parent)
    : QWidget(parent)
    , m_grid(new DataGrid(new DatasetModel(dataset, columns, this), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_grid, &DataGrid::doubleClicked, this, &DetailListPage::doubleClicked);
}

void DetailListPage::addCommand(const QString& caption, std::function<void()> action) {
    // The first command creates the menu and connects it once; a page without commands keeps the
    // grid's default policy.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this position in viewport coordinates, hence the mapping through
        // viewport().
        connect(m_grid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    }
    m_menu->addAction(caption, this, std::move(action));
}

} // namespace zlv
