/*
 * Layout helpers for record windows: captioned boxes in a grid, the key boxes with the photo, a
 * combo box with a button, a memo page and the hidden export grid. CaptionedGrid and KeyBoxesGroup
 * both place their boxes through addCaptioned. CaptionedGrid::finish must follow the last add,
 * since it links only the boxes added so far.
 */
#include "recordform.h"

#include "export/exportgrids.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbphoto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zlv {

void addCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box,
                  int span) {
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    box->setAccessibleName(caption.trimmed());
    grid->addWidget(label, row, column);
    // The caption takes one cell and the box the next span cells: at column 0 with span 3 the box
    // covers columns 1 to 3, so another caption in that row starts at column 4.
    grid->addWidget(box, row, column + 1, 1, span);
}

CaptionedGrid::CaptionedGrid(QGroupBox* group)
    : m_grid(new QGridLayout(group)) {}

void CaptionedGrid::add(int row, int column, const QString& caption, QWidget* box, int span) {
    addCaptioned(m_grid, row, column, caption, box, span);
    m_order << box;
}

void CaptionedGrid::finish(int stretchRow) {
    m_grid->setRowStretch(stretchRow, 1);
    // Starts at 1 to link each box to the one before it; with no box or just one there is nothing
    // to link.
    for (qsizetype i = 1; i < m_order.size(); ++i)
        QWidget::setTabOrder(m_order[i - 1], m_order[i]);
}

KeyBoxesGroup::KeyBoxesGroup(Dataset* records, const QList<std::pair<QString, QString>>& boxes)
    : QGroupBox(QStringLiteral(" 必填信息 ")) {
    auto* row = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    for (const auto& [caption, column] : boxes) {
        auto* box = new DbEdit(records, column);
        // The size before the append is the row, so the first box lands in row 0. The parameter
        // hides the member, hence this->.
        addCaptioned(grid, int(this->boxes.size()), 0, caption, box);
        this->boxes << box;
    }
    row->addLayout(grid, 1);

    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(new QLabel(QStringLiteral("照片")));
    photo = new DbPhoto;
    photo->setAccessibleName(QStringLiteral("照片"));
    photo->setFixedSize(96, 120);
    photoColumn->addWidget(photo);
    row->addLayout(photoColumn);
}

QWidget* withEllipsis(DbComboBox* box, QToolButton** ellipsis) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(box, 1);
    *ellipsis = new QToolButton;
    (*ellipsis)->setText(QStringLiteral("…"));
    (*ellipsis)->setAccessibleName(QStringLiteral("…"));
    (*ellipsis)->setFocusPolicy(Qt::NoFocus);
    row->addWidget(*ellipsis);
    // A caption's buddy is the holder, so focus sent there has to be passed on to the combo box.
    holder->setFocusProxy(box);
    return holder;
}

QWidget* memoPage(DbMemo* memo, const QString& title) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(title);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(memo);
    memo->setAccessibleName(title.trimmed());
    layout->addWidget(group);
    return page;
}

DataGrid* exportGrid(Dataset* records, const QList<GridColumn>& columns, QWidget* parent) {
    // The model is a child of parent, not of the grid, so deleting the grid alone leaves it alive.
    auto* grid = new DataGrid(new DatasetModel(records, columns, parent), parent);
    grid->setObjectName(exportedGridName);
    grid->hide();
    return grid;
}

} // namespace zlv
