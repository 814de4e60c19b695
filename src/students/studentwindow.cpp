/*
 * Runs the student window on top of RecordWindow: it builds one tab per student page, shows the
 * tabs that belong to the chosen view, and opens and closes the shared datasets around the
 * window's life. The window registers itself with the student rules, which ask it for the active
 * page and have it open detail dialogs. Moving to another tab or student passes through
 * filterFeesToStudent, so the fees list follows both. The datasets belong to the data module and
 * not to the window, so closing has to cancel pending edits in them.
 */
#include "studentwindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "comments/commentseditor.h"
#include "comments/phraselist.h"
#include "comments/teachingtrackingdialog.h"
#include "fees/feewindow.h"
#include "records/detaillistpage.h"
#include "records/historylists.h"
#include "records/recordform.h"
#include "store/datamodule.h"
#include "studentbasicpage.h"
#include "studenthistorydialogs.h"
#include "studentlistreport.h"
#include "studentrecordreport.h"
#include "studentrules.h"
#include "studentsearch.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"

#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <tuple>

namespace zlv {
namespace {

// applyView only tests the result for membership, so the order inside a list has no effect. The
// empty list is reached only by a value outside the three enumerators.
QList<StudentPage> pagesOf(StudentWindowView view) {
    switch (view) {
    case StudentWindowView::Records:
        return {StudentPage::Basic, StudentPage::StatusChanges, StudentPage::Awards,
                StudentPage::Comments, StudentPage::Resume};
    case StudentWindowView::Fees:
        return {StudentPage::Basic, StudentPage::Fees};
    case StudentWindowView::Tracking:
        return {StudentPage::Basic, StudentPage::Fees, StudentPage::Tracking};
    }
    return {};
}

// The page returned must be among those pagesOf gives for the same view, because applyView selects
// it after hiding the rest.
StudentPage openingPage(StudentWindowView view) {
    switch (view) {
    case StudentWindowView::Records:
        return StudentPage::Basic;
    case StudentWindowView::Fees:
        return StudentPage::Fees;
    case StudentWindowView::Tracking:
        return StudentPage::Tracking;
    }
    return StudentPage::Basic;
}

// The pages whose detail list is put into edit state when they are shown.
bool editsDetailOnShow(StudentPage page) {
    return page == StudentPage::StatusChanges || page == StudentPage::Awards ||
           page == StudentPage::Fees;
}

RecordWindowSetup studentWindowSetup(AppContext& context) {
    return {QStringLiteral("学生信息管理中心"),
            context.dm.students.records,
            QStringLiteral("student"),
            {{QStringLiteral("name"), QStringLiteral("姓名"), 80},
             {QStringLiteral("性别"), QStringLiteral("性别"), 40}},
            QStringLiteral("学生列表"),
            1,
            QStringLiteral("打印当前记录"),
            QStringLiteral("列印全部记录"),
            QStringLiteral("输出到EXCEL"),
            studentSearchFields(),
            studentRecordReport,
            studentListReport,
            QStringLiteral("清除照片"),
            true,
            false};
}

} // namespace

StudentWindow::StudentWindow(AppContext& context, StudentWindowView view, QWidget* parent)
    : RecordWindow(context, studentWindowSetup(context), parent)
    , m_rules(StudentRules::of(context.dm))
    , m_view(view) {
    // The order matters: the pages must exist before applyView and lockForOthers use them, and the
    // window must be registered with its opening tab selected before openDatasets asks the rules
    // to filter the fees.
    buildPages();
    m_rules.setWindow(this);
    applyView();
    lockForOthers({m_basicPage->requiredGroup, m_basicPage->detailGroup, m_statusChangesPage,
                   m_awardsPage, m_commentsMemo->parentWidget(), m_resumeMemo->parentWidget()});
    openDatasets();
    wireBasicPage(m_basicPage);
    wireLists();
    // The signals are connected last, so neither the tab selection in applyView nor the loading in
    // openDatasets runs these handlers; openDatasets and firstShown do the initial filtering
    // instead.
    connect(m_records, &Dataset::currentChanged, this, [this] { m_rules.filterFeesToStudent(); });
    connect(m_pages, &QTabWidget::currentChanged, this, &StudentWindow::pageChanged);
}

StudentWindow::~StudentWindow() {
    // The datasets are closed while the window is still registered; then the rules drop their
    // plain pointer to the window before it dies.
    closeDatasets();
    m_rules.setWindow(nullptr);
}

void StudentWindow::buildPages() {
    DataModule& dm = m_context.dm;
    m_basicPage = new StudentBasicPage(dm);
    m_statusChangesPage = new DetailListPage(dm.students.statusChanges, changeGridColumns());
    m_awardsPage = new DetailListPage(dm.students.awards, awardGridColumns());
    m_feesPage = new DetailListPage(dm.students.fees,
                                    {{QStringLiteral("handday"), QStringLiteral("交费日期")},
                                     {QStringLiteral("chargeman"), QStringLiteral("交费人")},
                                     {QStringLiteral("studycharge"), QStringLiteral("管理费")},
                                     {QStringLiteral("lifecharge"), QStringLiteral("生活费")},
                                     {QStringLiteral("zacharge"), QStringLiteral("保险费")},
                                     {QStringLiteral("othercharge"), QStringLiteral("其他费用")},
                                     {QStringLiteral("backcharge"), QStringLiteral("应返费用")},
                                     {QStringLiteral("calc"), QStringLiteral("交费总计")},
                                     {QStringLiteral("remark"), QStringLiteral("备注")}});
    m_trackingPage =
        new DetailListPage(dm.students.teachingNotes,
                           {{QStringLiteral("caseid"), QStringLiteral("教学编号")},
                            {QStringLiteral("checkman"), QStringLiteral("编写人")},
                            {QStringLiteral("testdesign"), QStringLiteral("教学重点")},
                            {QStringLiteral("expectresult"), QStringLiteral("期望教学成果")},
                            {QStringLiteral("testresult"), QStringLiteral("实际教学效果")},
                            {QStringLiteral("caseimportant"), QStringLiteral("教学计划重要性")}});
    for (DetailListPage* page : {m_statusChangesPage, m_awardsPage, m_feesPage, m_trackingPage})
        page->grid()->reportFailuresTo(m_context.services.messages);
    m_commentsMemo = new DbMemo(dm.students.records, QStringLiteral("老师评语"));
    m_resumeMemo = new DbMemo(dm.students.records, QStringLiteral("resume"));

    // the tabs are added in page order, so a tab's index is its page
    m_pages->addTab(m_basicPage, studentPageCaption(StudentPage::Basic));
    // Counting from zero, the order is basic 0, status changes 1, awards 2, comments 3, resume 4,
    // fees 5, tracking 6. Moving a line here would make activePage and applyView point at the
    // wrong tab.
    m_pages->addTab(m_statusChangesPage, studentPageCaption(StudentPage::StatusChanges));
    m_pages->addTab(m_awardsPage, studentPageCaption(StudentPage::Awards));
    m_pages->addTab(memoPage(m_commentsMemo, QStringLiteral(" 老师评语 ")),
                    studentPageCaption(StudentPage::Comments));
    m_pages->addTab(memoPage(m_resumeMemo, QStringLiteral(" 学生简介 ")),
                    studentPageCaption(StudentPage::Resume));
    m_pages->addTab(m_feesPage, studentPageCaption(StudentPage::Fees));
    m_pages->addTab(m_trackingPage, studentPageCaption(StudentPage::Tracking));

    for (auto [page, which] : {std::pair{m_statusChangesPage, StudentPage::StatusChanges},
                               std::pair{m_awardsPage, StudentPage::Awards}}) {
        Dataset* detail = detailDatasetOf(dm, which);
        // A list already in insert state is not asked to insert again; the dialog then opens on
        // the pending row.
        page->addCommand(QStringLiteral("新增"), [this, detail, which] {
            if (detail->state() != Dataset::State::Insert)
                std::ignore = detail->insert(); // the rules open the dialog themselves
            openDetailWindow(which);
        });
        // The dialog runs modally first, and only after it closes is the list put into edit state.
        // A double click does the same as the command.
        auto change = [this, detail, which] {
            openDetailWindow(which);
            std::ignore = detail->edit(); // an empty list has no entry to edit
        };
        page->addCommand(QStringLiteral("修改"), change);
        page->addCommand(QStringLiteral("删除"), [this, detail] { deleteDetail(detail); });
        connect(page, &DetailListPage::doubleClicked, this, change);
    }
    connect(m_feesPage, &DetailListPage::doubleClicked, this, [this] {
        openDetailWindow(StudentPage::Fees);
        std::ignore = m_context.dm.students.fees->edit(); // an empty list has no entry to edit
    });
    connect(m_trackingPage, &DetailListPage::doubleClicked, this,
            [this] { openDetailWindow(StudentPage::Tracking); });

    // Mouse events reach a scroll area's viewport and key events the widget itself, so the filter
    // is needed on both.
    for (DbMemo* memo : {m_commentsMemo, m_resumeMemo})
        memo->viewport()->installEventFilter(this), memo->installEventFilter(this);
}

void StudentWindow::applyView() {
    // Hiding a tab keeps its index, so page numbers stay valid in each view: the fees view shows
    // tabs 0 and 5 and opens on 5.
    const QList<StudentPage> shown = pagesOf(m_view);
    for (StudentPage page : kStudentPages)
        m_pages->setTabVisible(int(page), shown.contains(page));
    m_pages->setCurrentIndex(int(openingPage(m_view)));
    m_exportButton->setVisible(m_view == StudentWindowView::Records);
}

void StudentWindow::openDatasets() {
    DataModule& dm = m_context.dm;
    // A phrase file that cannot be loaded gives no value and ends the method before any dataset is
    // touched. A list that is loaded but empty still counts, and the method goes on.
    const std::optional<QStringList> addresses =
        loadPhraseList(phraseListFile(dm.programFolder(), phraselist::addresses));
    if (!addresses)
        return; // the datasets stay as the previous window left them
    m_basicPage->addressBox->setItems(*addresses);
    for (Dataset* ds : {dm.students.records, dm.students.statusChanges, dm.students.teachingNotes,
                        dm.students.awards}) {
        reopenOrReport(*ds, m_context.services.messages, this);
    }
    // fees are read only when their page is shown, and then only the current student's
    dm.students.fees->close();
    m_rules.filterFeesToStudent();
    for (Dataset* ds : {dm.lists.classDuties, dm.lists.classes, dm.lists.nations})
        openOrReport(*ds, m_context.services.messages, this);
    reopenOrReport(*dm.students.cardRegister, m_context.services.messages, this);
    sortRecordList();
}

void StudentWindow::wireLists() {
    DataModule& dm = m_context.dm;
    wireLookup(m_basicPage->nationBox, dm.lists.nations, CategoryList::Nations);
    wireLookup(m_basicPage->classBox, dm.lists.classes, CategoryList::Classes);
    wireLookup(m_basicPage->dutyBox, dm.lists.classDuties, CategoryList::ClassDuties);
}

StudentPage StudentWindow::activePage() const {
    // QTabWidget reports -1 when it has no current tab; the clamp turns that into 0, the basic
    // page.
    return kStudentPages[std::clamp(m_pages->currentIndex(), 0, int(kStudentPages.size()) - 1)];
}

void StudentWindow::focusStudentNumber() {
    m_basicPage->stuidBox->setFocus();
}

void StudentWindow::openDetailWindow(StudentPage page) {
    // The unique pointer destroys the dialog when the method returns, although the window is
    // passed to it as well; otherwise closed dialogs could pile up for as long as the window
    // lives.
    std::unique_ptr<QDialog> dialog;
    switch (page) {
    case StudentPage::StatusChanges:
        dialog = std::make_unique<StatusChangeDialog>(m_context, this);
        break;
    case StudentPage::Awards:
        dialog = std::make_unique<AwardDialog>(m_context, this);
        break;
    case StudentPage::Fees:
        dialog = std::make_unique<FeeWindow>(m_context, this);
        break;
    case StudentPage::Tracking:
        dialog = std::make_unique<TeachingTrackingDialog>(m_context, this);
        break;
    case StudentPage::Basic:
    case StudentPage::Comments:
    case StudentPage::Resume:
        return;
    }
    // the detail rules' messages belong to the dialog that stores the detail
    m_rules.setDetailOwner(dialog.get());
    m_context.services.modals.exec(*dialog);
    m_rules.setDetailOwner(nullptr);
}

void StudentWindow::deleteDetail(Dataset* detail) {
    // The question is asked first and the list is tested after the answer, so a yes on an empty
    // list deletes nothing. The outcome of the delete is handed to reportUnlessOk.
    if (m_context.services.messages.askYesNo(this, deleteCurrentQuestion(), QStringLiteral("警告"),
                                             QMessageBox::Warning) &&
        !detail->isEmpty())
        reportUnlessOk(detail->deleteRecord(), *detail, m_context.services.messages, this);
}

void StudentWindow::openCommentsEditor() {
    Dataset* stu = m_context.dm.students.records;
    // Taken before the editor runs, since the position is lost once the list is closed. The inner
    // block destroys the editor before the list's state is tested.
    const Dataset::Bookmark current = stu->bookmark();
    {
        CommentsEditor editor(m_context, this);
        m_context.services.modals.exec(editor);
    }
    // the editor leaves the student list closed: bring it back on the same student
    if (!stu->isActive() && stu->open())
        stu->gotoBookmark(current);
}

// Does for the opening tab what pageChanged does for later ones, because that signal was not yet
// connected when applyView chose the tab. Of the three opening pages only the fees page passes
// editsDetailOnShow.
void StudentWindow::firstShown() {
    if (Dataset* detail = detailDatasetOf(m_context.dm, activePage());
        detail && editsDetailOnShow(activePage()))
        std::ignore = detail->edit(); // an empty list has no entry to edit
    m_rules.filterFeesToStudent();
}

void StudentWindow::pageChanged() {
    m_statusBar->clearMessage();
    const StudentPage page = activePage();
    if (editsDetailOnShow(page)) {
        Dataset* detail = detailDatasetOf(m_context.dm, page);
        // The list is read again before edit, since reopening it would end the edit state. The
        // pointer is used untested, which relies on detailDatasetOf giving a dataset for the three
        // pages editsDetailOnShow accepts.
        reopenOrReport(*detail, m_context.services.messages, this);
        std::ignore = detail->edit(); // an empty list has no entry to edit
    }
    m_rules.filterFeesToStudent();
}

bool StudentWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    for (DbMemo* memo : {m_commentsMemo, m_resumeMemo}) {
        if (watched != memo && watched != memo->viewport())
            continue;
        // A double click arrives as a press first, so editRecord has run before the comments
        // editor opens. Only the comments memo reacts to clicks this way; the resume memo just
        // shows its caret position.
        if (type == QEvent::MouseButtonPress && memo == m_commentsMemo)
            editRecord();
        if (type == QEvent::MouseButtonDblClick && memo == m_commentsMemo)
            openCommentsEditor();
        if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease)
            m_statusBar->showMessage(memo->caretIndicator(DbMemo::Units::Characters));
    }
    return RecordWindow::eventFilter(watched, event);
}

void StudentWindow::closeDatasets() {
    DataModule& dm = m_context.dm;
    for (Dataset* ds : {dm.students.statusChanges, dm.students.awards, dm.students.fees,
                        dm.lists.classDuties, dm.lists.classes, dm.lists.nations,
                        dm.students.cardRegister, dm.students.teachingNotes}) {
        // Cancelling first drops a row left in edit or insert state, which pageChanged and the
        // page commands bring about routinely.
        ds->cancel();
        ds->close();
    }
    // the student list keeps its statement, but not an edit the rules refused
    dm.students.records->cancel();
}

} // namespace zlv
