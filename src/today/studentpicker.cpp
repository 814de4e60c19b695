/*
 * A dialog to choose the student who gets a card. The constructor reads all students once into a
 * table, typing in the filter hides rows without another query, and picked() returns the selected
 * student after the dialog is accepted. The row id travels in the first cell's user data, so the
 * choice does not depend on the visible texts.
 */
#include "studentpicker.h"

#include "store/database.h"
#include "widgets/inputrefusal.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zlv {

StudentPicker::StudentPicker(Database& db, const QString& card, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("选择幼儿"));
    resize(520, 480);

    m_filter = new QLineEdit;
    m_filter->setAccessibleName(QStringLiteral("查找幼儿"));
    m_filter->setPlaceholderText(QStringLiteral("学号、姓名或班级"));
    refuseUnsearchableInput(*m_filter);
    connect(m_filter, &QLineEdit::textChanged, this, &StudentPicker::narrow);

    m_list = new QTableWidget(0, 4);
    m_list->setAccessibleName(QStringLiteral("幼儿名单"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("学号"), QStringLiteral("姓名"),
                                       QStringLiteral("班级"), QStringLiteral("接送卡号")});
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    // The row id comes first and is not displayed, so table column 0 takes result column 1, and so
    // on up to the card number in column 3. The reading order of the result is relied on here and
    // in picked().
    const SqlResult students = db.exec(QStringLiteral(
        "select rowid, stuid, name, [所在班级], per_card from student order by [所在班级], name"));
    // The constructor cannot return a failure, so the error of the read is kept here.
    m_lastError = students.error;
    for (const QVariantList& student : students.rows) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        for (int column = 0; column < 4; ++column)
            m_list->setItem(row, column, new QTableWidgetItem(student[column + 1].toString()));
        // The id is stored on column 0 only, which is where picked() looks for it whichever cell
        // was clicked.
        m_list->item(row, 0)->setData(Qt::UserRole, student[0].toLongLong());
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("确定"));
    ok->setDefault(true);
    // Nothing is selected at first; from here on the selection signal below switches the button.
    ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this, ok] { ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    // A double click takes the row at once, without the OK button.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("把接送卡 %1 分配给：").arg(card)));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("查找"), m_filter);
    layout->addLayout(form);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
}

// Looks for the trimmed text in number, name and class, ignoring case; the card number in column 3
// is not searched. Empty or blank text shows every row again.
void StudentPicker::narrow(const QString& text) {
    const QString wanted = text.trimmed();
    for (int row = 0; row < m_list->rowCount(); ++row) {
        bool shown = wanted.isEmpty();
        for (int column = 0; column < 3 && !shown; ++column)
            shown = m_list->item(row, column)->text().contains(wanted, Qt::CaseInsensitive);
        m_list->setRowHidden(row, !shown);
        // Hiding a row does not deselect it or send a selection signal. Clearing the selection
        // does, and so disables OK when the chosen student drops out of view.
        if (!shown && m_list->item(row, 0)->isSelected())
            m_list->clearSelection();
    }
}

// Empty when no row is selected, so callers must test the result. Whole rows are selected, one at
// a time, so the first selected item is enough to tell the row.
std::optional<PickedStudent> StudentPicker::picked() const {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const int row = selected.first()->row();
    // The last text is the card the student holds so far, as it was when the dialog was built; it
    // may be empty.
    return PickedStudent{m_list->item(row, 0)->data(Qt::UserRole).toLongLong(),
                         m_list->item(row, 0)->text(), m_list->item(row, 1)->text(),
                         m_list->item(row, 3)->text()};
}

} // namespace zlv
