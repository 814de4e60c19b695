#pragma once

#include "widgets/datasetmodel.h"

#include <QWidget>

class QMenu;

namespace zlv {

class DataGrid;
class Dataset;

// A page of a record window that lists one detail dataset of the current record in a grid,
// optionally with a context menu of commands; double-clicks are handed to the owner.
class DetailListPage : public QWidget {
    Q_OBJECT
public:
    DetailListPage(Dataset* dataset, const QList<GridColumn>& columns, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    // Adds a command to the grid's context menu.
    void addCommand(const QString& caption, std::function<void()> action);

Q_SIGNALS:
    void doubleClicked();

private:
    DataGrid* m_grid;
    QMenu* m_menu = nullptr;
};

} // namespace zlv
