/*
 * Shows the notices in a list beside bound fields and runs the commands on one shared dataset, so
 * list, fields and buttons work on the same current row. The constructor builds the widgets, locks
 * them for a user who is no administrator, then loads all rows. Choosing a search entry loads all
 * rows again, and each change of the search text then narrows them. Adding and editing put the
 * dataset into editing, storing posts it and cancelling drops the change; done() deals with a
 * pending change before closing.
 */
#include "noticeswindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "app/pendingchanges.h"
#include "containssearch.h"
#include "noticereport.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/columnsearch.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/formlayout.h"
#include "widgets/inputrefusal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {
namespace {

const QString kNotesTable = QStringLiteral("notes");

QPushButton* commandButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The owner scope is set up before the body runs, so messages raised while the rows are opened
// already appear over this window.
NoticesWindow::NoticesWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_ownerScope(AffairsRules::of(context.dm), this) {
    setWindowTitle(QStringLiteral("重要通知"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    auto* split = new QSplitter;
    // The order of the columns matters: showNewestFirst sorts by column 0, which has to stay the
    // date.
    auto* model = new DatasetModel(context.dm.affairs.notices,
                                   {{QStringLiteral("date"), QStringLiteral("日期"), 90},
                                    {QStringLiteral("sort"), QStringLiteral("种类"), 80},
                                    {QStringLiteral("caption"), QStringLiteral("主题"), 160}},
                                   this);
    // the list only shows: notices change in the fields on the right
    m_noticeList = new DataGrid(model);
    m_noticeList->reportFailuresTo(m_context.services.messages);
    m_noticeList->setAccessibleName(QStringLiteral("通知列表"));
    split->addWidget(m_noticeList);
    split->addWidget(buildDetails());
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // Needs both build calls done, since it uses the buttons and boxes they create.
    applyReadOnly();
    // a search ends with the window that made it; a failed open leaves an empty list
    std::ignore = showAllRows(*context.dm.affairs.notices, kNotesTable);
    showNewestFirst();
}

// The body runs before m_ownerScope is destroyed, so a message raised by the cancel still has this
// window as its owner.
NoticesWindow::~NoticesWindow() {
    // a change the user neither stored nor cancelled goes with the window
    m_context.dm.affairs.notices->cancel();
}

QWidget* NoticesWindow::buildToolBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_addButton = commandButton(QStringLiteral("新增"));
    m_editButton = commandButton(QStringLiteral("修改"));
    m_deleteButton = commandButton(QStringLiteral("删除"));
    m_printButton = commandButton(QStringLiteral("打印"));
    for (QPushButton* b : {m_addButton, m_editButton, m_deleteButton, m_printButton})
        row->addWidget(b);
    connect(m_addButton, &QPushButton::clicked, this, &NoticesWindow::addNotice);
    connect(m_editButton, &QPushButton::clicked, this, &NoticesWindow::editNotice);
    connect(m_deleteButton, &QPushButton::clicked, this, &NoticesWindow::deleteNotice);
    connect(m_printButton, &QPushButton::clicked, this, &NoticesWindow::printNotice);

    // The entries are added in the order of noticeSearchFields(), and search() uses the index of
    // this box in that same list. An entry sorted or inserted here alone would make it search the
    // wrong column.
    m_searchFieldBox = new QComboBox;
    for (const ListSearchField& field : noticeSearchFields())
        m_searchFieldBox->addItem(field.entry);
    // Nothing is chosen at first; showEvent keeps the text box disabled until an entry is picked.
    m_searchFieldBox->setCurrentIndex(-1);
    m_searchTextBox = new QLineEdit;
    refuseUnsearchableInput(*m_searchTextBox);
    m_searchTextBox->setMinimumWidth(160);
    row->addSpacing(16);
    row->addWidget(captionFor(QStringLiteral("查询条件"), m_searchFieldBox));
    row->addWidget(m_searchFieldBox);
    row->addWidget(captionFor(QStringLiteral("查询内容"), m_searchTextBox));
    row->addWidget(m_searchTextBox);
    row->addStretch();
    // activated comes only from the user's choice, also when the same entry is picked again.
    // textChanged fires for changes made by code too, which is why chooseSearchField blocks it.
    connect(m_searchFieldBox, &QComboBox::activated, this, &NoticesWindow::chooseSearchField);
    connect(m_searchTextBox, &QLineEdit::textChanged, this, &NoticesWindow::search);
    return bar;
}

QWidget* NoticesWindow::buildDetails() {
    Dataset* notices = m_context.dm.affairs.notices;
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    m_basicGroup = new QGroupBox(QStringLiteral(" 基本信息 "));
    m_basicGroup->setAccessibleName(m_basicGroup->title().trimmed());
    auto* form = new QFormLayout(m_basicGroup);
    m_dateBox = new DbDateEdit(notices, QStringLiteral("date"));
    m_categoryBox = new DbComboBox(
        notices, QStringLiteral("sort"),
        {QStringLiteral("重大事情"), QStringLiteral("日常工作"), QStringLiteral("私人事务")});
    m_topicBox = new DbEdit(notices, QStringLiteral("caption"));
    form->addRow(captionFor(QStringLiteral("日期"), m_dateBox), m_dateBox);
    form->addRow(captionFor(QStringLiteral("类别"), m_categoryBox), m_categoryBox);
    form->addRow(captionFor(QStringLiteral("主题"), m_topicBox), m_topicBox);
    column->addWidget(m_basicGroup);

    auto* textGroup = new QGroupBox(QStringLiteral(" 详细内容 "));
    auto* textLayout = new QVBoxLayout(textGroup);
    m_textBox = new DbMemo(notices, QStringLiteral("comments"));
    m_textBox->setAccessibleName(QStringLiteral("详细内容"));
    textLayout->addWidget(m_textBox, 1);
    auto* buttons = new QHBoxLayout;
    m_storeButton = commandButton(QStringLiteral("保存"));
    m_cancelButton = commandButton(QStringLiteral("取消"));
    m_exitButton = commandButton(QStringLiteral("退出"));
    buttons->addStretch();
    for (QPushButton* b : {m_storeButton, m_cancelButton, m_exitButton})
        buttons->addWidget(b);
    textLayout->addLayout(buttons);
    column->addWidget(textGroup, 1);
    connect(m_storeButton, &QPushButton::clicked, this, &NoticesWindow::storeNotice);
    connect(m_cancelButton, &QPushButton::clicked, this, &NoticesWindow::cancelNotice);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

void NoticesWindow::applyReadOnly() {
    if (m_context.session.isAdmin)
        return;
    // The group around the text is not disabled as a whole because "退出" lies in it; the basic
    // group can be, and takes its three boxes along. List and search stay usable.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_addButton, m_editButton, m_deleteButton, m_printButton,
                                         m_storeButton, m_cancelButton, m_basicGroup, m_textBox})
        w->setEnabled(false);
}

void NoticesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_searchTextBox->setEnabled(m_searchFieldBox->currentIndex() >= 0);
}

void NoticesWindow::showNewestFirst() {
    m_noticeList->sortByColumn(0, Qt::DescendingOrder);
}

// The index is not used: this only resets the search, and search() reads the box itself when text
// arrives.
void NoticesWindow::chooseSearchField(int) {
    {
        // Without the blocker, clearing typed text would start a search for the empty text before
        // all rows are shown again. It ends with the inner block, so later typing searches as
        // usual.
        const QSignalBlocker quiet(m_searchTextBox);
        m_searchTextBox->clear();
    }
    m_searchTextBox->setEnabled(true);
    Dataset& notices = *m_context.dm.affairs.notices;
    if (!reportUnlessOk(showAllRows(notices, kNotesTable), notices, m_context.services.messages,
                        this))
        return;
    showNewestFirst();
}

void NoticesWindow::search(const QString& text) {
    // The index is -1 while no entry is chosen and must not reach the list below.
    const int index = m_searchFieldBox->currentIndex();
    if (index < 0)
        return;
    const ListSearchField& field = noticeSearchFields()[index];
    Dataset& notices = *m_context.dm.affairs.notices;
    // a notice the rules would not let go keeps its input; the search waits
    if (!reportUnlessOk(searchContaining(notices, kNotesTable, field, text), notices,
                        m_context.services.messages, this))
        return;
    showNewestFirst();
}

void NoticesWindow::addNotice() {
    Dataset* notices = m_context.dm.affairs.notices;
    // A refused insert ends here, so the date below does not land in the notice that was current
    // before.
    if (!notices->isActive() || !notices->insert())
        return;
    // The date starts as today at midnight, so the focus can go straight to the category.
    std::ignore = notices->setValue(QStringLiteral("date"),
                                    m_context.services.time.now().date().startOfDay());
    m_categoryBox->setFocus();
}

void NoticesWindow::editNotice() {
    std::ignore = m_context.dm.affairs.notices->edit(); // an empty list has nothing to edit
    m_categoryBox->setFocus();
}

void NoticesWindow::deleteNotice() {
    Dataset* notices = m_context.dm.affairs.notices;
    if (notices->isActive() && !notices->isEmpty())
        std::ignore = notices->deleteRecord(); // the question decides; failures stay silent
}

// Without a change in progress the button does nothing: post() is called only while the dataset is
// editing.
void NoticesWindow::storeNotice() {
    Dataset* notices = m_context.dm.affairs.notices;
    // a failed store leaves the notice in editing and says why
    if (notices->isEditing())
        reportUnlessOk(notices->post(), *notices, m_context.services.messages, this);
}

void NoticesWindow::cancelNotice() {
    m_context.dm.affairs.notices->cancel();
}

// The right is tested here as well as on the button, so a direct call prints nothing for other
// users.
void NoticesWindow::printNotice() {
    if (!m_context.session.isAdmin)
        return;
    // An unopened or empty dataset has no current notice, and the main band of the report is built
    // on the current row.
    const Dataset* notices = m_context.dm.affairs.notices;
    if (notices->isActive() && !notices->isEmpty())
        showReportPreview(
            m_context.services, this,
            prepareReport(noticeReport(), notices, m_context.services.time.now().date()));
}

// accept() and reject() both end here. Leaving out QDialog::done keeps the window open with its
// input.
void NoticesWindow::done(int result) {
    if (mayCloseWithPendingChanges({m_context.dm.affairs.notices}, m_context.services.messages,
                                   this))
        QDialog::done(result);
}

} // namespace zlv
