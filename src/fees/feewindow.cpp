/*
 * Shows one fee row for editing, with its inputs bound directly to the shared `students.fees`
 * dataset, so the window keeps no copy of the values. Saving posts that dataset, which runs the
 * attached fee rules; a refusal keeps the window and its input in place. While open, the window is
 * the owner of the rules' messages. Closing by any button ends in done(), which drops unsaved
 * input and gives that ownership up again.
 */
#include "feewindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "feerules.h"
#include "fees/personalfeereport.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/datamodule.h"
#include "widgets/calculator.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbentry.h"
#include "widgets/dbfieldlink.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/readonlyview.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zlv {
namespace {

// Takes two grid columns, the label in `column` and the box in the next, so callers step by 2. The
// captions carry padding spaces, which are trimmed from the accessible name.
void addBox(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box) {
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    box->setAccessibleName(caption.trimmed());
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
}

} // namespace

FeeWindow::FeeWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_entry(new DbEntry(*context.dm.students.fees, this)) {
    setWindowTitle(QStringLiteral("收费信息管理"));
    // Needs FeeRules::attach to have run on this data module; done() resets the owner.
    FeeRules::of(context.dm).setMessageOwner(this);
    Dataset* fees = context.dm.students.fees;
    // A failed open is reported, but the window is still built; print() then returns early because
    // the dataset is not active.
    if (!fees->isActive() && !fees->open())
        context.services.messages.error(this, fees->lastError());

    auto* layout = new QVBoxLayout(this);
    auto* strip = new QLabel(QStringLiteral("收费信息"));
    QFont big = strip->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    strip->setFont(big);
    layout->addWidget(strip);
    QGroupBox* required = requiredGroup();
    QGroupBox* optional = optionalGroup();
    layout->addWidget(required);
    layout->addWidget(optional);

    auto* buttons = new QDialogButtonBox;
    m_saveAndNew = buttons->addButton(QStringLiteral("保存并新添"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    m_print = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::ActionRole);
    QPushButton* exit = buttons->addButton(QStringLiteral("退出"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {m_saveAndNew, m_save, m_print, exit})
        b->setAccessibleName(b->text());
    // Enter triggers the plain save, not the one that starts a new row.
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_saveAndNew, &QPushButton::clicked, this, &FeeWindow::saveAndNew);
    connect(m_save, &QPushButton::clicked, this, &FeeWindow::save);
    connect(m_print, &QPushButton::clicked, this, &FeeWindow::print);
    // QDialog::reject calls the virtual done(), so leaving this way also cancels the pending edit.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Other users can look at the fee and still print it: only the inputs and the two saving
    // buttons are locked. This has to come after the groups and buttons exist.
    if (!context.session.isAdmin) {
        showReadOnly(required);
        showReadOnly(optional);
        m_saveAndNew->setEnabled(false);
        m_save->setEnabled(false);
    }
}

QGroupBox* FeeWindow::requiredGroup() {
    Dataset* fees = m_context.dm.students.fees;
    auto* group = new QGroupBox(QStringLiteral(" 必填信息 "));
    auto* grid = new QGridLayout(group);
    auto* handday = new DbDateEdit(fees, QStringLiteral("handday"));
    addBox(grid, 0, 0, QStringLiteral("交费日期   "), handday);
    auto* payer =
        new DbComboBox(fees, QStringLiteral("chargeman"),
                       {QStringLiteral("本人"), QStringLiteral("父亲"), QStringLiteral("母亲")});
    addBox(grid, 1, 0, QStringLiteral("交费人员    "), payer);
    // the receiving account: its login name is shown, its number stored
    auto* receiver = new DbLookupCombo(fees, QStringLiteral("getman"), m_context.dm.accounts.users,
                                       QStringLiteral("username"), QStringLiteral("id"));
    // Hides the combo's extra button; the account is picked from the list alone.
    receiver->ellipsisButton()->hide();
    addBox(grid, 1, 2, QStringLiteral("收费人员  "), receiver);
    return group;
}

QGroupBox* FeeWindow::optionalGroup() {
    Dataset* fees = m_context.dm.students.fees;
    auto* group = new QGroupBox(QStringLiteral(" 选填信息 "));
    auto* grid = new QGridLayout(group);
    const QList<std::pair<QString, QString>> amounts{
        {QStringLiteral("学费      "), QStringLiteral("studycharge")},
        {QStringLiteral("保险费  "), QStringLiteral("zacharge")},
        {QStringLiteral("生活费   "), QStringLiteral("lifecharge")},
        {QStringLiteral("其他费用   "), QStringLiteral("othercharge")},
        {QStringLiteral("应返费用   "), QStringLiteral("backcharge")}};
    // Two amounts per grid row: i = 3 gives row 1, column 2. The five amounts end at row 2, column
    // 0, which leaves row 2, column 2 for the total below; a sixth amount would land on it.
    for (int i = 0; i < amounts.size(); ++i) {
        auto* box = new DbEdit(fees, amounts[i].second);
        box->setValidator(new QDoubleValidator(box));
        attachCalculator(box);
        addBox(grid, i / 2, (i % 2) * 2, amounts[i].first, box);
    }
    // `calc` is filled by the calculated-field callback of the fee rules, not typed, hence
    // read-only. It stays without a value when an amount is not a number.
    auto* total = new DbEdit(fees, QStringLiteral("calc"));
    total->setReadOnly(true);
    addBox(grid, 2, 2, QStringLiteral("交费总计   "), total);
    auto* remark = new DbMemo(fees, QStringLiteral("remark"));
    auto* label = new QLabel(QStringLiteral("交费备注"));
    label->setBuddy(remark);
    remark->setAccessibleName(label->text());
    grid->addWidget(label, 3, 0);
    // The memo spans the three columns right of its label, the width of the amount pairs above.
    grid->addWidget(remark, 3, 1, 1, 3);
    return group;
}

void FeeWindow::saveAndNew() {
    // a refused store keeps the row with its input; a database failure says why
    reportUnlessOk(m_entry->storeAndStartNew(), *m_context.dm.students.fees,
                   m_context.services.messages, this);
}

// With no edit pending there is nothing to post, which counts as success and closes the window.
// Otherwise post() must succeed first: accept() leads to done(), whose cancel() would throw away a
// row not yet stored.
void FeeWindow::save() {
    Dataset* fees = m_context.dm.students.fees;
    // refused or not stored: the window stays open with the input
    if (reportUnlessOk(!fees->isEditing() || fees->post(), *fees, m_context.services.messages,
                       this))
        accept();
}

void FeeWindow::print() {
    Dataset* fees = m_context.dm.students.fees;
    if (!fees->isActive())
        return;
    showReportPreview(
        m_context.services, this,
        prepareReport(personalFeeReport(), fees, m_context.services.time.now().date()));
}

// The dataset and the rules outlive the window, so both are put back here: a half-entered row must
// not stay in the shared dataset, and the rules' later messages must not name a closed window as
// owner.
void FeeWindow::done(int result) {
    m_context.dm.students.fees->cancel();
    FeeRules::of(m_context.dm).setMessageOwner(nullptr);
    QDialog::done(result);
}

} // namespace zlv
