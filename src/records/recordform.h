#pragma once

#include "widgets/datasetmodel.h"

#include <QGroupBox>

class QGridLayout;
class QToolButton;
class QWidget;

namespace zlv {

class DataGrid;
class Dataset;
class DbComboBox;
class DbEdit;
class DbMemo;
class DbPhoto;

// Adds a caption and its box to a grid, the caption being the box's label and accessible name.
void addCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box,
                  int span = 1);
// A group of captioned boxes in a grid whose tab order is the order they were added in.
class CaptionedGrid {
public:
    explicit CaptionedGrid(QGroupBox* group);
    void add(int row, int column, const QString& caption, QWidget* box, int span = 1);
    // Sets the tab order and lets the row take the remaining height.
    void finish(int stretchRow);

private:
    QGridLayout* m_grid;
    QList<QWidget*> m_order;
};

// The group " 必填信息 " of a record's first page: the record number, name and the two card
// boxes under their captions, with the photo box headed "照片" beside them.
class KeyBoxesGroup final : public QGroupBox {
    Q_OBJECT
public:
    // Captions and columns in the order the boxes are shown.
    KeyBoxesGroup(Dataset* records, const QList<std::pair<QString, QString>>& boxes);

    QList<DbEdit*> boxes;
    DbPhoto* photo = nullptr;
};

// A combo box with a "…" button beside it; the holder passes the focus to the box.
QWidget* withEllipsis(DbComboBox* box, QToolButton** ellipsis);
// A page holding one memo in a titled group.
QWidget* memoPage(DbMemo* memo, const QString& title);
// The hidden grid that exists only for the export: the spreadsheet's columns and headings, and
// by its object name the sheet's name.
DataGrid* exportGrid(Dataset* records, const QList<GridColumn>& columns, QWidget* parent);

} // namespace zlv
