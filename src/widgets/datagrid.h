#pragma once

#include <QTableView>

namespace zlv {

class DatasetModel;

// A grid over a dataset: whole-row selection that follows the dataset's current record and
// moves it, header clicks that sort, column widths and hidden columns from the grid columns.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(DatasetModel* model, QWidget* parent = nullptr);

    DatasetModel* datasetModel() const { return m_model; }
    void applyColumnLayout();

private:
    void showCurrentRecord();

    DatasetModel* m_model;
    bool m_removingRows = false;
};

} // namespace zlv
