#pragma once

#include <QTableView>

class QSortFilterProxyModel;

namespace zlv {

class DatasetModel;
class MessageService;

// What a grid's sort (a header click, sortByColumn) puts in order.
enum class GridOrder {
    // The rows as the grid shows them; the dataset keeps its statement's order, which its
    // navigator, its reports and exports follow.
    View,
    // The dataset itself. Only for listings fetched as needed: a view order would read every row
    // and then show them from all over the listing, where the dataset's sort is one outer
    // "order by" on the engine.
    Dataset,
};

// A grid over a dataset: whole-row selection that follows the dataset's current record and
// moves it, header clicks that sort (the view, see GridOrder), columns fitted to their content
// and hidden columns from the grid columns. A view order is kept when the dataset is reopened; rows
// added or changed since the sort stay where they were shown until the next sort or reopening.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(DatasetModel* model, QWidget* parent = nullptr,
                      GridOrder order = GridOrder::View);

    DatasetModel* datasetModel() const { return m_model; }
    GridOrder order() const { return m_sorted ? GridOrder::View : GridOrder::Dataset; }
    // The dataset row shown in a row of the grid, and the grid row that shows a dataset row;
    // -1 for none.
    int datasetRow(int viewRow) const;
    int viewRow(int datasetRow) const;
    // Makes the row the grid shows first the dataset's current row.
    void moveToFirstShownRow();
    // Hidden columns from the grid columns; every other column as wide as its heading and its
    // content want (within reason), never narrower than its configured width.
    void applyColumnLayout();
    // Wide enough for every shown column, within reason.
    QSize sizeHint() const override;
    // Failures are told through `messages`: rows of the dataset that cannot be read (a listing
    // fetched as needed), once for each failure, after the read that met it; a move to another
    // row that the database could not make (the record being left could not be stored).
    void reportFailuresTo(MessageService& messages);

private:
    void showCurrentRecord();

    DatasetModel* m_model;
    QSortFilterProxyModel* m_sorted = nullptr; // the view's order, GridOrder::View
    bool m_removingRows = false;
    MessageService* m_messages = nullptr;
};

} // namespace zlv
