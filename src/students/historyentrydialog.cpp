/*
 * Builds a small entry form over one dataset from a Setup of captions, columns and choices, and
 * supplies the Setup for awards and for status changes. Each box is made for the dataset and one
 * column, and the dialog itself copies no values between them. The buttons work on that same
 * dataset: one stores through the DbEntry and stays open, one posts and closes, one only closes.
 * Closing ends in done(), which cancels what is still pending.
 */
#include "historyentrydialog.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "store/datamodule.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbentry.h"
#include "widgets/dbfieldlink.h"
#include "widgets/dbmemo.h"
#include "widgets/formlayout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {
// The dataset is kept by reference and has to outlive the dialog. The setup is read only during
// construction, so the temporary the subclasses pass is enough.
HistoryEntryDialog::HistoryEntryDialog(AppContext& context, Dataset& dataset, const Setup& setup,
                                       QWidget* parent)
    : QDialog(parent)
    , m_messages(context.services.messages)
    , m_dataset(dataset)
    , m_entry(new DbEntry(dataset, this)) {
    setWindowTitle(setup.caption);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(setup.heading);
    // The size is taken relative to the label's own font, so the heading follows the application's
    // setting: 9 points become 13.
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    auto* required = new QGroupBox(QStringLiteral(" 必填信息 "));
    auto* requiredForm = new QFormLayout(required);
    // Kept in m_typeBox as well, because showEvent() puts the focus there.
    auto* type = new DbComboBox(&dataset, setup.typeColumn, setup.types);
    m_typeBox = type;
    requiredForm->addRow(captionFor(setup.typeCaption, type), type);
    layout->addWidget(required);

    auto* optional = new QGroupBox(QStringLiteral(" 选填信息 "));
    auto* optionalForm = new QFormLayout(optional);
    // The rows appear in the order of setup.optional. The boxes are made without a parent; the
    // form layout hands them to the group box, which then owns them.
    for (const Field& f : setup.optional) {
        QWidget* box = nullptr;
        // There is no default case: a new Control value needs its own case here, or box stays null
        // when the row is added.
        switch (f.control) {
        case Control::Date: {
            auto* date = new DbDateEdit(&dataset, f.column);
            box = date;
            break;
        }
        case Control::Line: {
            auto* line = new DbEdit(&dataset, f.column);
            box = line;
            break;
        }
        case Control::Memo: {
            auto* memo = new DbMemo(&dataset, f.column);
            box = memo;
            break;
        }
        }
        optionalForm->addRow(captionFor(f.caption, box), box);
    }
    layout->addWidget(optional);

    auto* buttons = new QDialogButtonBox;
    // An ActionRole button makes the button box emit neither accepted nor rejected. The box's own
    // signals are not used at all; each button's click is connected separately below.
    m_saveAndNew = buttons->addButton(QStringLiteral("保存并新添"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    m_close = buttons->addButton(setup.closeCaption, QDialogButtonBox::RejectRole);
    for (QPushButton* b : {m_saveAndNew, m_save, m_close})
        b->setAccessibleName(b->text());
    // As the default button it answers an Enter key that the focused box does not use up, so Enter
    // stores and closes instead of starting another entry.
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_saveAndNew, &QPushButton::clicked, this, &HistoryEntryDialog::saveAndNew);
    connect(m_save, &QPushButton::clicked, this, &HistoryEntryDialog::save);
    // reject() runs through done(), so this button needs no cancel of its own.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Users who are not administrators keep only the close button; the two storing buttons stay
    // visible but disabled.
    if (!context.session.isAdmin) {
        m_saveAndNew->setEnabled(false);
        m_save->setEnabled(false);
    }
}

// Runs at each showing, so a dialog that is shown again also starts at the required type.
void HistoryEntryDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_typeBox->setFocus();
}

void HistoryEntryDialog::saveAndNew() {
    m_entry->storeAndStartNew(); // a refused store keeps the entry open with its input
}

// Posts only when an entry is being edited; otherwise the button just closes the dialog. accept()
// follows whatever the post answered, and the cancel in done() then clears an entry that was not
// stored.
void HistoryEntryDialog::save() {
    // a refused entry is dropped as the dialog closes; a database failure is shown first
    if (m_dataset.isEditing())
        reportUnlessOk(m_dataset.post(), m_dataset, m_messages, this);
    accept();
}

// accept(), reject(), the Escape key and the window's close button all arrive here. The cancel
// comes before the base call, because that one hides the dialog and emits finished: whoever
// listens finds the dataset with the pending entry already dropped.
void HistoryEntryDialog::done(int result) {
    m_dataset.cancel(); // whatever is still pending goes
    QDialog::done(result);
}

// The braces fill Setup by position: window caption, heading, type caption, type column, types,
// optional fields, close caption. Awards and punishments share the one list and the column sorts,
// which StudentRules requires to be filled before a post. The columns cdate and creason hold the
// lifting of a punishment, beside the date and reason of the entry itself.
AwardDialog::AwardDialog(AppContext& context, QWidget* parent)
    : HistoryEntryDialog(
          context, *context.dm.students.awards,
          {QStringLiteral("学生奖惩详细信息"),
           QStringLiteral("学生奖惩信息"),
           QStringLiteral("奖惩类型"),
           QStringLiteral("sorts"),
           {QStringLiteral("小红花奖"), QStringLiteral("爱学习奖"), QStringLiteral("爱劳动奖"),
            QStringLiteral("三好学生"), QStringLiteral("通报批评"), QStringLiteral("警告处分"),
            QStringLiteral("记过处分"), QStringLiteral("留校查看"), QStringLiteral("开除学籍")},
           {{QStringLiteral("奖惩日期"), QStringLiteral("date"), Control::Date},
            {QStringLiteral("奖惩原因"), QStringLiteral("reason"), Control::Line},
            {QStringLiteral("奖惩批准单位"), QStringLiteral("checkman"), Control::Line},
            {QStringLiteral("撤消处分日期"), QStringLiteral("cdate"), Control::Date},
            {QStringLiteral("解除处分原因"), QStringLiteral("creason"), Control::Line},
            {QStringLiteral("奖惩备注"), QStringLiteral("remark"), Control::Memo}},
           QStringLiteral("关闭")},
          parent) {}

// The type goes to modsorts, the column StudentRules checks for status changes. Two column names
// tell little by themselves: date1 and date2 are the start and the end, and data1 is the person
// who handled the change.
StatusChangeDialog::StatusChangeDialog(AppContext& context, QWidget* parent)
    : HistoryEntryDialog(context, *context.dm.students.statusChanges,
                         {QStringLiteral("学籍信息管理"),
                          QStringLiteral("学籍信息"),
                          QStringLiteral("变更类型"),
                          QStringLiteral("modsorts"),
                          {QStringLiteral("转班"), QStringLiteral("休学"), QStringLiteral("复学"),
                           QStringLiteral("退学"), QStringLiteral("转学"), QStringLiteral("毕业")},
                          {{QStringLiteral("开始日期"), QStringLiteral("date1"), Control::Date},
                           {QStringLiteral("结束日期"), QStringLiteral("date2"), Control::Date},
                           {QStringLiteral("所在学校"), QStringLiteral("unit"), Control::Line},
                           {QStringLiteral("经办人员"), QStringLiteral("data1"), Control::Line},
                           {QStringLiteral("变更备注"), QStringLiteral("remark"), Control::Memo}},
                          QStringLiteral("退出")},
                         parent) {}

} // namespace zlv
