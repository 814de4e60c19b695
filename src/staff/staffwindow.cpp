/*
 * Puts the staff window together on top of the general record window: a setup names its dataset,
 * columns, searches and reports, and five pages show the staff record or one of its detail lists.
 * The rules outlive the window, so it registers with them when built and signs off when destroyed;
 * in between they ask it for the active page, move its focus or have it open a detail dialog.
 * Opening reads the staff records afresh, entering a detail page rereads its list, and closing
 * drops unsaved edits.
 */
#include "staffwindow.h"

#include "app/appcontext.h"
#include "comments/phraselist.h"
#include "records/detaillistpage.h"
#include "records/historylists.h"
#include "records/recordform.h"
#include "staffbasicpage.h"
#include "staffhistorydialogs.h"
#include "stafflistreport.h"
#include "staffrecordreport.h"
#include "staffrules.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

#include <QTabWidget>
#include <tuple>

namespace zlv {
namespace {

// The entries use one of four forms: plain text, fixed choices (sex), a lookup dataset with its
// column (nation), or a phrase list (native place and address). Empty braces skip the parts that a
// form does not use.
QList<SearchField> staffSearchFields(DataModule& dm) {
    return {
        {QStringLiteral("按编号"), QStringLiteral("teachid")},
        {QStringLiteral("按姓名"), QStringLiteral("name")},
        {QStringLiteral("按性别"),
         QStringLiteral("sex"),
         {QStringLiteral("男"), QStringLiteral("女")}},
        {QStringLiteral("按民族"),
         QStringLiteral("nation"),
         {},
         {},
         dm.lists.nations,
         QStringLiteral("nation")},
        {QStringLiteral("按户籍"), QStringLiteral("native"), {}, phraselist::nativePlaces},
        {QStringLiteral("按家庭住址"), QStringLiteral("data1"), {}, phraselist::addresses},
    };
}

RecordWindowSetup staffWindowSetup(AppContext& context) {
    RecordWindowSetup setup;
    setup.caption = QStringLiteral("教师信息管理中心");
    setup.records = context.dm.staff.records;
    setup.table = QStringLiteral("teacherinfo");
    setup.listColumns = {{QStringLiteral("name"), QStringLiteral("姓名"), 80},
                         {QStringLiteral("sex"), QStringLiteral("性别"), 40}};
    setup.listName = QStringLiteral("教工列表");
    setup.printCurrentText = QStringLiteral("打印当前记录");
    setup.printAllText = QStringLiteral("列印所有记录");
    setup.exportText = QStringLiteral("输出到Excel");
    setup.searchFields = staffSearchFields(context.dm);
    // The functions themselves are stored, not the templates they return.
    setup.recordReport = staffRecordReport;
    setup.listReport = staffListReport;
    setup.clearPhotoText = QStringLiteral("删除照片");
    setup.showAllOnFieldChoice = true; // and "退出" drops an unsaved edit
    return setup;
}

} // namespace

// The order matters: the pages must exist before the rules can call back into the window, and the
// boxes before they are wired. The tab signal is connected last, so the change of current tab that
// adding the first page causes does not reach pageChanged.
StaffWindow::StaffWindow(AppContext& context, QWidget* parent)
    : RecordWindow(context, staffWindowSetup(context), parent)
    , m_rules(StaffRules::of(context.dm)) {
    lockForOthers(buildPages());
    m_rules.setWindow(this);
    openDatasets();
    wireBasicPage(basicPage);
    wireLookup(basicPage->nationBox, context.dm.lists.nations, CategoryList::Nations);
    wireLookup(basicPage->dutyBox, context.dm.lists.staffDuties, CategoryList::StaffDuties);
    connect(m_pages, &QTabWidget::currentChanged, this, &StaffWindow::pageChanged);
}

// The datasets are closed while the rules still know the window. Then the pointer is taken back,
// as the rules would otherwise keep one to a destroyed window.
StaffWindow::~StaffWindow() {
    closeDatasets();
    m_rules.setWindow(nullptr);
}

QList<QWidget*> StaffWindow::buildPages() {
    DataModule& dm = m_context.dm;
    basicPage = new StaffBasicPage(dm);
    workHistoryPage = new DetailListPage(dm.staff.workHistory, changeGridColumns());
    awardsPage = new DetailListPage(dm.staff.awards, awardGridColumns());
    for (DetailListPage* page : {workHistoryPage, awardsPage})
        page->grid()->reportFailuresTo(m_context.services.messages);
    auto* papersMemo = new DbMemo(dm.staff.records, QStringLiteral("lunwen"));
    auto* resumeMemo = new DbMemo(dm.staff.records, QStringLiteral("remark"));

    // in page order, so a tab's index is its page
    const QList<QWidget*> inOrder{basicPage, workHistoryPage, awardsPage,
                                  memoPage(papersMemo, QStringLiteral(" 论文著作 ")),
                                  memoPage(resumeMemo, QStringLiteral(" 个人简介 "))};
    // The page's value picks the widget, and kStaffPages lists the pages in the order of the enum,
    // so tab index, widget and caption agree.
    for (StaffPage page : kStaffPages)
        m_pages->addTab(inOrder[int(page)], staffPageCaption(page));

    for (auto [page, which] : {std::pair{workHistoryPage, StaffPage::WorkHistory},
                               std::pair{awardsPage, StaffPage::Awards}}) {
        // A double click opens the same dialog that the rules can ask for. `which = which` gives
        // the handler its own copy of the structured binding.
        connect(page, &DetailListPage::doubleClicked, this, [this, which = which] {
            openDetailWindowAt(int(which));
            // an empty list has no entry to edit
            std::ignore = staffDetailOf(m_context.dm, which)->edit();
        });
    }
    // The memos were created without a parent, so their parents can be read only now that the
    // pages around them are built.
    return {basicPage->requiredGroup,   basicPage->detailGroup,    workHistoryPage, awardsPage,
            papersMemo->parentWidget(), resumeMemo->parentWidget()};
}

void StaffWindow::openDatasets() {
    DataModule& dm = m_context.dm;
    // one guarded block: the first failure ends it silently
    dm.staff.records->close();
    // The staff records were closed just above, so they are always due for opening here, while
    // other datasets that are still active are left as they are. After a failure the remaining
    // ones stay unopened, but the sorting below still runs.
    for (Dataset* ds : {dm.staff.cardRegister, dm.staff.records, dm.staff.awards,
                        dm.staff.workHistory, dm.lists.nations, dm.lists.staffDuties}) {
        if (!ds->isActive() && !ds->open())
            break;
    }
    sortRecordList();
}

void StaffWindow::focusRecordNumber() {
    basicPage->numberBox->setFocus();
}

// Does nothing for a page without a detail list. Only awards and work history have one, so
// whatever is not awards here is work history.
void StaffWindow::openDetailWindowAt(int page) {
    const StaffPage shown = StaffPage(page);
    if (Dataset* detail = staffDetailOf(m_context.dm, shown)) {
        HistoryEntryDialog dialog(
            m_context, *detail,
            shown == StaffPage::Awards ? staffAwardDialog() : workHistoryDialog(), this);
        m_context.services.modals.exec(dialog);
    }
}

// Closing and opening again makes the list show what is stored now. Pages that show the staff
// record itself are left alone, so an edit in progress survives a move between them.
void StaffWindow::pageChanged() {
    if (Dataset* detail = staffDetailOf(m_context.dm, activePage())) {
        // a pending change of the list is dropped; failures are ignored
        detail->cancel();
        detail->close();
        if (detail->open())
            std::ignore = detail->edit(); // an empty list has no entry to edit
    }
}

void StaffWindow::closeDatasets() {
    DataModule& dm = m_context.dm;
    // The card register and the duty list are not closed here; openDatasets passes over them next
    // time if they are still active.
    for (Dataset* ds : {dm.staff.awards, dm.staff.workHistory, dm.lists.nations}) {
        ds->cancel();
        ds->close();
    }
    // the staff list keeps its statement, but not an unsaved edit
    dm.staff.records->cancel();
}

} // namespace zlv
