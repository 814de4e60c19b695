/*
 * Puts three query pages into tabs and connects their signals to the window. A search runs inside
 * its page and fills a dataset owned by the shared data module; the window then acts on that
 * dataset's current row to open a record, or on the fee list to print it. Because other windows
 * use the same datasets, they are closed when the window is built, and the student and staff ones
 * again when it goes.
 */
#include "querywindow.h"

#include "app/appcontext.h"
#include "feelistreport.h"
#include "querypage.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/datamodule.h"
#include "widgets/formlayout.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace zlv {

QueryWindow::QueryWindow(AppContext& context, RecordWindowOpeners openers, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_openers(std::move(openers)) {
    setWindowTitle(QStringLiteral("信息综合查询中心"));
    // every grid starts empty
    for (Dataset* ds :
         {context.dm.students.records, context.dm.staff.records, context.dm.students.feeList}) {
        // Pending input is dropped first, so that closing does not meet a record still being
        // edited.
        ds->cancel();
        ds->close();
    }

    pages = new QTabWidget;
    pages->setDocumentMode(true);
    pages->setStyleSheet(QStringLiteral("QTabBar::tab { border: 1px outset gray; padding: 4px "
                                        "12px; margin-right: 2px; }"
                                        "QTabBar::tab:selected { border-style: inset; }"));
    // addPage() inserts into the tab widget, which must exist by now; the order of these calls is
    // the order of the tabs.
    studentPage = addPage(new QueryPage(context, studentQueryPage()));
    staffPage = addPage(new QueryPage(context, staffQueryPage()));
    feePage = addPage(new QueryPage(context, feeQueryPage()));
    connect(studentPage, &QueryPage::recordChosen, this, &QueryWindow::openStudent);
    connect(staffPage, &QueryPage::recordChosen, this, &QueryWindow::openStaffMember);
    connect(feePage, &QueryPage::printRequested, this, &QueryWindow::printFeeList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    // fixed, wide enough for the widest page's criteria
    setFixedSize(minimumSizeHint().expandedTo(QSize(980, 680)));
    centreOnScreen(*this);
}

// Uses the context held by reference, which must therefore outlive the window. The pages are child
// widgets and still exist while this body runs.
QueryWindow::~QueryWindow() {
    // the student and staff windows keep showing this window's selection
    for (Dataset* ds : {m_context.dm.students.records, m_context.dm.staff.records}) {
        ds->cancel();
        ds->close();
    }
}

QueryPage* QueryWindow::addPage(QueryPage* page) {
    pages->addTab(page, page->setup().title);
    connect(page, &QueryPage::clearRequested, this, [this, page] { clearAll(*page); });
    connect(page, &QueryPage::closeRequested, this, &QDialog::reject);
    return page;
}

// "清空" on the student page clears the criteria of all three pages but keeps the amounts, and
// empties the student result alone.
void QueryWindow::clearAll(QueryPage& page) {
    // only the fee page's own "清空" empties the amounts, which live on that page alone
    for (QueryPage* each : {studentPage, staffPage, feePage})
        each->clearCriteria(&page == feePage);
    page.clearResult();
}

void QueryWindow::openStudent() {
    Dataset* students = m_context.dm.students.records;
    if (!students->isActive() || students->isEmpty() || !m_openers.student)
        return;
    // Taken before the record window opens, because that window works on the same dataset and may
    // move its current row.
    const Dataset::Bookmark picked = students->bookmark();
    m_openers.student(this, picked);
    std::ignore = students->gotoBookmark(picked); // a student deleted meanwhile stays lost
}

void QueryWindow::openStaffMember() {
    Dataset* staff = m_context.dm.staff.records;
    if (!staff->isActive() || staff->isEmpty() || !m_openers.staff)
        return;
    const Dataset::Bookmark picked = staff->bookmark();
    m_openers.staff(this, picked);
    std::ignore = staff->gotoBookmark(picked); // a staff member deleted meanwhile stays lost
}

// Prints from the shared fee dataset, thus the rows of the last fee search, dated by the
// application's time service.
void QueryWindow::printFeeList() {
    showReportPreview(m_context.services, this,
                      prepareReport(feeListReport(), m_context.dm.students.feeList,
                                    m_context.services.time.now().date()));
}

} // namespace zlv
