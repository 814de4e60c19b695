/*
 * Shows the purchase log and the repair log side by side in one dialog, each as a list, a field
 * page and a navigator over the same dataset. The constructor opens the datasets, then buildLog
 * fills a LogParts per log and puts its widgets into three stacks and a button group under the
 * log's number. showLog moves the stacks together, and the page stack's index is what currentLog,
 * and through it printing, reads back. The number of a LogisticsLog therefore has to match its
 * place in m_logs and in the stacks. Closing goes through done, which can refuse.
 */
#include "logisticswindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "app/pendingchanges.h"
#include "logisticspage.h"
#include "logisticsrules.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/dbnavigator.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {

LogisticsWindow::LogisticsWindow(AppContext& context, LogisticsLog opening, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_rules(LogisticsRules::of(context.dm))
    , m_pageButtons(new QButtonGroup(this))
    , m_lists(new QStackedWidget)
    , m_pages(new QStackedWidget)
    , m_navigators(new QStackedWidget)
    , m_print(new QToolButton) {
    setObjectName(QStringLiteral("logisticsWindow"));
    setWindowTitle(QStringLiteral("后勤信息管理中心"));
    resize(900, 640);
    m_rules.setMessageOwner(this);

    // repairs first, then purchases; opening errors leave an empty list and are not reported
    LogisticsStore& store = context.dm.logistics;
    // A dataset that is already active is left as it stands, with the rows it has; showAll is the
    // way to reload it.
    for (Dataset* ds : {store.repairs, store.purchases})
        if (!ds->isActive())
            std::ignore = ds->open();

    auto* toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_print->setText(QStringLiteral("打印"));
    m_print->setPopupMode(QToolButton::InstantPopup);
    auto* printMenu = new QMenu(m_print);
    printMenu->addAction(QStringLiteral("打印当前记录"), this,
                         &LogisticsWindow::printCurrentRecord);
    printMenu->addAction(QStringLiteral("列印全部记录"), this, &LogisticsWindow::printAllRecords);
    m_print->setMenu(printMenu);
    toolBar->addWidget(m_print);
    toolBar->addAction(QStringLiteral("退出"), this, &QDialog::reject);

    auto* showAllButton = new QPushButton(QStringLiteral("显示全部"));
    connect(showAllButton, &QPushButton::clicked, this, &LogisticsWindow::showAll);
    auto* listSide = new QVBoxLayout;
    listSide->addWidget(showAllButton);
    listSide->addWidget(m_lists, 1);

    auto* pageRow = new QHBoxLayout;
    // This order must be that of the LogisticsLog values counted from 0, because parts() uses the
    // value as an index into m_logs. The entry is appended first and then filled in place through
    // last().
    for (LogisticsLog log : {LogisticsLog::Purchases, LogisticsLog::Repairs}) {
        m_logs << LogParts{LogisticsLogSetup::of(log)};
        buildLog(m_logs.last());
        pageRow->addWidget(m_logs.last().pageButton);
    }
    pageRow->addStretch();
    // idClicked comes from a click and not from setChecked, so showLog can check the button itself
    // without being called again.
    connect(m_pageButtons, &QButtonGroup::idClicked, this,
            [this](int id) { showLog(LogisticsLog(id)); });
    auto* pageSide = new QVBoxLayout;
    pageSide->addLayout(pageRow);
    pageSide->addWidget(m_pages, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(listSide, 1);
    body->addLayout(pageSide, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addLayout(body, 1);
    layout->addWidget(m_navigators);

    // Users who are not administrators can still switch logs, browse the lists, reload and print;
    // the field groups and the navigators are what they lose. This has to follow the loop above,
    // which creates those widgets.
    if (!context.session.isAdmin) {
        for (const LogParts& log : m_logs) {
            for (QWidget* group : log.page->groups())
                group->setEnabled(false);
            log.navigator->setEnabled(false);
        }
    }
    // Comes last because showLog needs the buttons and all three stacks to be filled.
    showLog(opening);
}

// Creates the widgets of one log around its dataset, which is found through the member pointer in
// the setup. QStackedWidget::insertWidget appends when the index is past the end, so logs must be
// built in rising order from 0; otherwise the position would differ from the id that showLog
// selects by.
void LogisticsWindow::buildLog(LogParts& log) {
    const int id = int(log.setup.log);
    log.dataset = m_context.dm.logistics.*log.setup.dataset;
    log.list = new DataGrid(new DatasetModel(log.dataset, log.setup.listColumns, this));
    log.list->reportFailuresTo(m_context.services.messages);
    log.list->setObjectName(log.setup.pageTitle + QStringLiteral("列表"));
    log.list->setEditTriggers(QAbstractItemView::NoEditTriggers); // records change on the page
    applyListOrder(log);
    m_lists->insertWidget(id, log.list);
    log.page = new LogisticsPage(log.setup, log.dataset);
    m_pages->insertWidget(id, log.page);
    log.navigator = new DbNavigator(log.dataset, m_context.services.messages);
    m_navigators->insertWidget(id, log.navigator);
    log.pageButton = new QPushButton(log.setup.pageTitle);
    log.pageButton->setCheckable(true);
    m_pageButtons->addButton(log.pageButton, id);
}

// Sorts the grid and leaves the dataset's statement alone. A negative listSortColumn means that
// the log has no list order of its own, and nothing is done.
void LogisticsWindow::applyListOrder(const LogParts& log) {
    // the list's order (kept when the log is opened again); the navigator and the reports
    // follow the log's statement
    if (log.setup.listSortColumn >= 0)
        log.list->sortByColumn(log.setup.listSortColumn, Qt::DescendingOrder);
}

const LogisticsWindow::LogParts& LogisticsWindow::parts(LogisticsLog log) const {
    return m_logs[int(log)];
}

// No separate field holds the current log, so whatever changes the page stack also changes what is
// printed.
LogisticsLog LogisticsWindow::currentLog() const {
    return LogisticsLog(m_pages->currentIndex());
}

void LogisticsWindow::showLog(LogisticsLog log) {
    const int id = int(log);
    m_pageButtons->button(id)->setChecked(true);
    m_lists->setCurrentIndex(id);
    m_pages->setCurrentIndex(id);
    m_navigators->setCurrentIndex(id);
}

LogisticsPage& LogisticsWindow::page(LogisticsLog log) const {
    return *parts(log).page;
}

DataGrid& LogisticsWindow::list(LogisticsLog log) const {
    return *parts(log).list;
}

DbNavigator& LogisticsWindow::navigator(LogisticsLog log) const {
    return *parts(log).navigator;
}

QPushButton& LogisticsWindow::pageButton(LogisticsLog log) const {
    return *parts(log).pageButton;
}

void LogisticsWindow::showAll() {
    for (const LogParts& log : m_logs) {
        // a record the rules would not let go keeps its input; the other log still reloads
        if (reportUnlessOk(log.dataset->refresh(), *log.dataset, m_context.services.messages, this))
            applyListOrder(log);
    }
}

// Does nothing for a closed or empty log, since the sheet needs a record to show. printAllRecords
// asks just for an open dataset, so an empty log still gives a list report.
void LogisticsWindow::printCurrentRecord() {
    const LogParts& log = current();
    if (log.dataset->isActive() && !log.dataset->isEmpty())
        showReportPreview(m_context.services, this,
                          prepareReport(log.setup.sheetReport(), log.dataset,
                                        m_context.services.time.now().date()));
}

void LogisticsWindow::printAllRecords() {
    const LogParts& log = current();
    if (log.dataset->isActive())
        showReportPreview(m_context.services, this,
                          prepareReport(log.setup.listReport(), log.dataset,
                                        m_context.services.time.now().date()));
}

// The exit action and the window's close button both arrive here through reject. Returning without
// calling QDialog::done keeps the window open.
void LogisticsWindow::done(int result) {
    QList<Dataset*> logs;
    for (const LogParts& log : m_logs)
        logs << log.dataset;
    if (!mayCloseWithPendingChanges(logs, m_context.services.messages, this))
        return;
    // The rules come from the data module and not from this window, so they must not keep pointing
    // at it once it closes. The reset waits until closing is certain; a window that stays open
    // goes on owning their messages.
    m_rules.setMessageOwner(nullptr);
    QDialog::done(result);
}

} // namespace zlv
