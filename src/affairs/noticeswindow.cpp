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

NoticesWindow::NoticesWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_ownerScope(AffairsRules::install(context.dm, context.services.messages), this) {
    setWindowTitle(QStringLiteral("重要通知"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    auto* split = new QSplitter;
    auto* model = new DatasetModel(context.dm.affairs.notices,
                                   {{QStringLiteral("date"), QStringLiteral("日期"), 90},
                                    {QStringLiteral("sort"), QStringLiteral("种类"), 80},
                                    {QStringLiteral("caption"), QStringLiteral("主题"), 160}},
                                   this);
    // the list only shows: notices change in the fields on the right
    noticeList = new DataGrid(model);
    noticeList->reportFailuresTo(m_context.services.messages);
    noticeList->setAccessibleName(QStringLiteral("通知列表"));
    split->addWidget(noticeList);
    split->addWidget(buildDetails());
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    applyReadOnly();
    // a search ends with the window that made it; a failed open leaves an empty list
    std::ignore = showAllRows(*context.dm.affairs.notices, kNotesTable);
    showNewestFirst();
}

NoticesWindow::~NoticesWindow() {
    // a change the user neither stored nor cancelled goes with the window
    m_context.dm.affairs.notices->cancel();
}

QWidget* NoticesWindow::buildToolBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    addButton = commandButton(QStringLiteral("新增"));
    editButton = commandButton(QStringLiteral("修改"));
    deleteButton = commandButton(QStringLiteral("删除"));
    printButton = commandButton(QStringLiteral("打印"));
    for (QPushButton* b : {addButton, editButton, deleteButton, printButton})
        row->addWidget(b);
    connect(addButton, &QPushButton::clicked, this, &NoticesWindow::addNotice);
    connect(editButton, &QPushButton::clicked, this, &NoticesWindow::editNotice);
    connect(deleteButton, &QPushButton::clicked, this, &NoticesWindow::deleteNotice);
    connect(printButton, &QPushButton::clicked, this, &NoticesWindow::printNotice);

    searchFieldBox = new QComboBox;
    for (const ListSearchField& field : noticeSearchFields())
        searchFieldBox->addItem(field.entry);
    searchFieldBox->setCurrentIndex(-1);
    searchTextBox = new QLineEdit;
    refuseUnsearchableInput(*searchTextBox);
    searchTextBox->setMinimumWidth(160);
    row->addSpacing(16);
    row->addWidget(captionFor(QStringLiteral("查询条件"), searchFieldBox));
    row->addWidget(searchFieldBox);
    row->addWidget(captionFor(QStringLiteral("查询内容"), searchTextBox));
    row->addWidget(searchTextBox);
    row->addStretch();
    connect(searchFieldBox, &QComboBox::activated, this, &NoticesWindow::chooseSearchField);
    connect(searchTextBox, &QLineEdit::textChanged, this, &NoticesWindow::search);
    return bar;
}

QWidget* NoticesWindow::buildDetails() {
    Dataset* notices = m_context.dm.affairs.notices;
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    basicGroup = new QGroupBox(QStringLiteral(" 基本信息 "));
    auto* form = new QFormLayout(basicGroup);
    dateBox = new DbDateEdit(notices, QStringLiteral("date"));
    categoryBox = new DbComboBox(
        notices, QStringLiteral("sort"),
        {QStringLiteral("重大事情"), QStringLiteral("日常工作"), QStringLiteral("私人事务")});
    topicBox = new DbEdit(notices, QStringLiteral("caption"));
    form->addRow(captionFor(QStringLiteral("日期"), dateBox), dateBox);
    form->addRow(captionFor(QStringLiteral("类别"), categoryBox), categoryBox);
    form->addRow(captionFor(QStringLiteral("主题"), topicBox), topicBox);
    column->addWidget(basicGroup);

    auto* textGroup = new QGroupBox(QStringLiteral(" 详细内容 "));
    auto* textLayout = new QVBoxLayout(textGroup);
    textBox = new DbMemo(notices, QStringLiteral("comments"));
    textBox->setAccessibleName(QStringLiteral("详细内容"));
    textLayout->addWidget(textBox, 1);
    auto* buttons = new QHBoxLayout;
    storeButton = commandButton(QStringLiteral("保存"));
    cancelButton = commandButton(QStringLiteral("取消"));
    exitButton = commandButton(QStringLiteral("退出"));
    buttons->addStretch();
    for (QPushButton* b : {storeButton, cancelButton, exitButton})
        buttons->addWidget(b);
    textLayout->addLayout(buttons);
    column->addWidget(textGroup, 1);
    connect(storeButton, &QPushButton::clicked, this, &NoticesWindow::storeNotice);
    connect(cancelButton, &QPushButton::clicked, this, &NoticesWindow::cancelNotice);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

void NoticesWindow::applyReadOnly() {
    if (m_context.session.isAdmin)
        return;
    for (QWidget* w :
         std::initializer_list<QWidget*>{addButton, editButton, deleteButton, printButton,
                                         storeButton, cancelButton, basicGroup, textBox})
        w->setEnabled(false);
}

void NoticesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    searchTextBox->setEnabled(searchFieldBox->currentIndex() >= 0);
}

void NoticesWindow::showNewestFirst() {
    noticeList->sortByColumn(0, Qt::DescendingOrder);
}

void NoticesWindow::chooseSearchField(int) {
    {
        const QSignalBlocker quiet(searchTextBox);
        searchTextBox->clear();
    }
    searchTextBox->setEnabled(true);
    Dataset& notices = *m_context.dm.affairs.notices;
    if (!reportUnlessOk(showAllRows(notices, kNotesTable), notices, m_context.services.messages,
                        this))
        return;
    showNewestFirst();
}

void NoticesWindow::search(const QString& text) {
    const int index = searchFieldBox->currentIndex();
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
    if (!notices->isActive() || !notices->insert())
        return;
    std::ignore = notices->setValue(QStringLiteral("date"),
                                    m_context.services.time.now().date().startOfDay());
    categoryBox->setFocus();
}

void NoticesWindow::editNotice() {
    std::ignore = m_context.dm.affairs.notices->edit(); // an empty list has nothing to edit
    categoryBox->setFocus();
}

void NoticesWindow::deleteNotice() {
    Dataset* notices = m_context.dm.affairs.notices;
    if (notices->isActive() && !notices->isEmpty())
        std::ignore = notices->deleteRecord(); // the question decides; failures stay silent
}

void NoticesWindow::storeNotice() {
    Dataset* notices = m_context.dm.affairs.notices;
    // a failed store leaves the notice in editing and says why
    if (notices->isEditing())
        reportUnlessOk(notices->post(), *notices, m_context.services.messages, this);
}

void NoticesWindow::cancelNotice() {
    m_context.dm.affairs.notices->cancel();
}

void NoticesWindow::printNotice() {
    if (!m_context.session.isAdmin)
        return;
    const Dataset* notices = m_context.dm.affairs.notices;
    if (notices->isActive() && !notices->isEmpty())
        showReportPreview(
            m_context.services, this,
            prepareReport(noticeReport(), notices, m_context.services.time.now().date()));
}

void NoticesWindow::done(int result) {
    if (mayCloseWithPendingChanges({m_context.dm.affairs.notices}, m_context.services.messages,
                                   this))
        QDialog::done(result);
}

} // namespace zlv
