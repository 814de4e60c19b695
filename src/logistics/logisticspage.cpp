/*
 * Turns a log's setup into a form whose controls are bound to the log's dataset. The constructor
 * walks through the required and the detail fields, has makeControl create each control and places
 * it beside its caption in a grid. The controls are also registered by column name, which is how
 * control() finds them later.
 */
#include "logisticspage.h"

#include "store/dataset.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/formlayout.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zlv {
namespace {

// The category box: its list opens as soon as the user enters the box.
class CategoryBox final : public DbComboBox {
public:
    CategoryBox(Dataset* dataset, const QString& field)
        : DbComboBox(dataset, field, goodsCategories()) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        DbComboBox::focusInEvent(event);
        // focus coming back from the list itself or from another window does not reopen it
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return;
        // Opening waits until the current event has been handled, so the popup does not interfere
        // with the focus change or click still in progress. By then the focus may have moved on or
        // the list may already be open, hence the second check. With this as context, the call is
        // dropped if the box is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !view()->isVisible())
                showPopup();
        });
    }
};

} // namespace

LogisticsPage::LogisticsPage(const LogisticsLogSetup& setup, Dataset* dataset, QWidget* parent)
    : QWidget(parent)
    , m_required(new QGroupBox(QStringLiteral(" 必填信息 ")))
    , m_details(new QGroupBox(QStringLiteral(" 详细信息 "))) {
    auto* required = new QGridLayout(m_required);
    for (int i = 0; i < setup.requiredFields.size(); ++i) {
        QWidget* box = makeControl(setup.requiredFields[i], dataset);
        required->addWidget(captionFor(setup.requiredFields[i].caption, box), 0, 2 * i);
        required->addWidget(box, 0, 2 * i + 1);
    }

    // one-line fields two to a row, the memo across the whole group under them
    auto* details = new QGridLayout(m_details);
    // Counts the one-line fields placed so far: place 5 goes to row 2, in grid columns 2 and 3.
    int place = 0;
    for (const LogisticsField& field : setup.detailFields) {
        QWidget* box = makeControl(field, dataset);
        const int row = place / 2;
        if (field.control == LogisticsField::Control::Memo) {
            // Rounds up to the first free row: after eleven fields (11 + 1) / 2 gives row 6, and
            // after twelve it is row 6 as well. The memo does not advance place, so it has to be
            // the last field; after an even number of fields, a following one would land on its
            // row.
            const int memoRow = (place + 1) / 2;
            details->addWidget(captionFor(field.caption, box), memoRow, 0, Qt::AlignTop);
            details->addWidget(box, memoRow, 1, 1, 3);
            details->setRowStretch(memoRow, 1);
            continue;
        }
        const int column = 2 * (place % 2);
        details->addWidget(captionFor(field.caption, box), row, column);
        details->addWidget(box, row, column + 1);
        ++place;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_required);
    layout->addWidget(m_details, 1);
}

// The dataset must already know its fields, because a line's validator depends on the column's
// type.
QWidget* LogisticsPage::makeControl(const LogisticsField& field, Dataset* dataset) {
    QWidget* box = nullptr;
    switch (field.control) {
    case LogisticsField::Control::Line: {
        auto* edit = new DbEdit(dataset, field.column);
        if (dataset->field(field.column).type == FieldType::Integer)
            edit->setValidator(new QIntValidator(edit)); // a count such as the repairs' number
        box = edit;
        break;
    }
    case LogisticsField::Control::Category:
        box = new CategoryBox(dataset, field.column);
        break;
    case LogisticsField::Control::Date:
        box = new DbDateEdit(dataset, field.column);
        break;
    case LogisticsField::Control::Memo:
        box = new DbMemo(dataset, field.column);
        break;
    }
    box->setObjectName(field.column);
    // Columns must be unique within a page: a second control for the same column would replace the
    // first in this table.
    m_controls.insert(field.column, box);
    return box;
}

} // namespace zlv
