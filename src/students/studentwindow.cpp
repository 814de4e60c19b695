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

StudentWindowView viewOf(const StudentView& flags) {
    if (flags.records)
        return StudentWindowView::Records;
    return flags.tracking ? StudentWindowView::Tracking : StudentWindowView::Fees;
}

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

StudentWindow::StudentWindow(AppContext& context, QWidget* parent)
    : RecordWindow(context, studentWindowSetup(context), parent)
    , m_rules(StudentRules::install(context.dm, context.services.messages))
    , m_view(viewOf(context.session.studentView)) {
    studentList = recordList;
    if (context.session.pickedStudent) // opened from the query centre on its picked row
        showRecordWhenShown(*context.session.pickedStudent);
    buildPages();
    m_rules.setWindow(this);
    applyView();
    lockForOthers({basicPage->requiredGroup, basicPage->detailGroup, statusChangesPage, awardsPage,
                   commentsMemo->parentWidget(), resumeMemo->parentWidget()});
    openDatasets();
    wireBasicPage(basicPage);
    wireLists();
    connect(m_records, &Dataset::currentChanged, this, [this] { m_rules.filterFeesToStudent(); });
    connect(pages, &QTabWidget::currentChanged, this, &StudentWindow::pageChanged);
}

StudentWindow::~StudentWindow() {
    closeDatasets();
    m_rules.setWindow(nullptr);
    m_context.session.studentView.clear();
}

void StudentWindow::buildPages() {
    DataModule& dm = m_context.dm;
    basicPage = new StudentBasicPage(dm);
    statusChangesPage = new DetailListPage(dm.students.statusChanges, changeGridColumns());
    awardsPage = new DetailListPage(dm.students.awards, awardGridColumns());
    feesPage = new DetailListPage(dm.students.fees,
                                  {{QStringLiteral("handday"), QStringLiteral("交费日期")},
                                   {QStringLiteral("chargeman"), QStringLiteral("交费人")},
                                   {QStringLiteral("studycharge"), QStringLiteral("管理费")},
                                   {QStringLiteral("lifecharge"), QStringLiteral("生活费")},
                                   {QStringLiteral("zacharge"), QStringLiteral("保险费")},
                                   {QStringLiteral("othercharge"), QStringLiteral("其他费用")},
                                   {QStringLiteral("backcharge"), QStringLiteral("应返费用")},
                                   {QStringLiteral("calc"), QStringLiteral("交费总计")},
                                   {QStringLiteral("remark"), QStringLiteral("备注")}});
    trackingPage =
        new DetailListPage(dm.students.teachingNotes,
                           {{QStringLiteral("caseid"), QStringLiteral("教学编号")},
                            {QStringLiteral("checkman"), QStringLiteral("编写人")},
                            {QStringLiteral("testdesign"), QStringLiteral("教学重点")},
                            {QStringLiteral("expectresult"), QStringLiteral("期望教学成果")},
                            {QStringLiteral("testresult"), QStringLiteral("实际教学效果")},
                            {QStringLiteral("caseimportant"), QStringLiteral("教学计划重要性")}});
    for (DetailListPage* page : {statusChangesPage, awardsPage, feesPage, trackingPage})
        page->grid()->reportFailuresTo(m_context.services.messages);
    commentsMemo = new DbMemo(dm.students.records, QStringLiteral("老师评语"));
    resumeMemo = new DbMemo(dm.students.records, QStringLiteral("resume"));

    // the tabs are added in page order, so a tab's index is its page
    pages->addTab(basicPage, studentPageCaption(StudentPage::Basic));
    pages->addTab(statusChangesPage, studentPageCaption(StudentPage::StatusChanges));
    pages->addTab(awardsPage, studentPageCaption(StudentPage::Awards));
    pages->addTab(memoPage(commentsMemo, QStringLiteral(" 老师评语 ")),
                  studentPageCaption(StudentPage::Comments));
    pages->addTab(memoPage(resumeMemo, QStringLiteral(" 学生简介 ")),
                  studentPageCaption(StudentPage::Resume));
    pages->addTab(feesPage, studentPageCaption(StudentPage::Fees));
    pages->addTab(trackingPage, studentPageCaption(StudentPage::Tracking));

    for (auto [page, which] : {std::pair{statusChangesPage, StudentPage::StatusChanges},
                               std::pair{awardsPage, StudentPage::Awards}}) {
        Dataset* detail = detailDatasetOf(dm, which);
        page->addCommand(QStringLiteral("新增"), [this, detail, which] {
            if (detail->state() != Dataset::State::Insert)
                std::ignore = detail->insert(); // the rules open the dialog themselves
            openDetailWindow(which);
        });
        auto change = [this, detail, which] {
            openDetailWindow(which);
            std::ignore = detail->edit(); // an empty list has no entry to edit
        };
        page->addCommand(QStringLiteral("修改"), change);
        page->addCommand(QStringLiteral("删除"), [this, detail] { deleteDetail(detail); });
        connect(page, &DetailListPage::doubleClicked, this, change);
    }
    connect(feesPage, &DetailListPage::doubleClicked, this, [this] {
        openDetailWindow(StudentPage::Fees);
        std::ignore = m_context.dm.students.fees->edit(); // an empty list has no entry to edit
    });
    connect(trackingPage, &DetailListPage::doubleClicked, this,
            [this] { openDetailWindow(StudentPage::Tracking); });

    for (DbMemo* memo : {commentsMemo, resumeMemo})
        memo->viewport()->installEventFilter(this), memo->installEventFilter(this);
}

void StudentWindow::applyView() {
    const QList<StudentPage> shown = pagesOf(m_view);
    for (StudentPage page : kStudentPages)
        pages->setTabVisible(int(page), shown.contains(page));
    pages->setCurrentIndex(int(openingPage(m_view)));
    exportButton->setVisible(m_view == StudentWindowView::Records);
}

void StudentWindow::openDatasets() {
    DataModule& dm = m_context.dm;
    const std::optional<QStringList> addresses =
        loadPhraseList(phraseListFile(dm.programFolder(), phraselist::addresses));
    if (!addresses)
        return; // the datasets stay as the previous window left them
    basicPage->addressBox->setItems(*addresses);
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
    wireLookup(basicPage->nationBox, dm.lists.nations, CategoryList::Nations);
    wireLookup(basicPage->classBox, dm.lists.classes, CategoryList::Classes);
    wireLookup(basicPage->dutyBox, dm.lists.classDuties, CategoryList::ClassDuties);
}

StudentPage StudentWindow::activePage() const {
    return kStudentPages[std::clamp(pages->currentIndex(), 0, int(kStudentPages.size()) - 1)];
}

void StudentWindow::focusStudentNumber() {
    basicPage->stuidBox->setFocus();
}

void StudentWindow::openDetailWindow(StudentPage page) {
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
    if (m_context.services.messages.askYesNo(this, deleteCurrentQuestion(), QStringLiteral("警告"),
                                             QMessageBox::Warning) &&
        !detail->isEmpty())
        reportUnlessOk(detail->deleteRecord(), *detail, m_context.services.messages, this);
}

void StudentWindow::openCommentsEditor() {
    Dataset* stu = m_context.dm.students.records;
    const Dataset::Bookmark current = stu->bookmark();
    {
        CommentsEditor editor(m_context, this);
        m_context.services.modals.exec(editor);
    }
    // the editor leaves the student list closed: bring it back on the same student
    if (!stu->isActive() && stu->open())
        stu->gotoBookmark(current);
}

void StudentWindow::firstShown() {
    if (Dataset* detail = detailDatasetOf(m_context.dm, activePage());
        detail && editsDetailOnShow(activePage()))
        std::ignore = detail->edit(); // an empty list has no entry to edit
    m_rules.filterFeesToStudent();
}

void StudentWindow::pageChanged() {
    statusBar->clearMessage();
    const StudentPage page = activePage();
    if (editsDetailOnShow(page)) {
        Dataset* detail = detailDatasetOf(m_context.dm, page);
        reopenOrReport(*detail, m_context.services.messages, this);
        std::ignore = detail->edit(); // an empty list has no entry to edit
    }
    m_rules.filterFeesToStudent();
}

bool StudentWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    for (DbMemo* memo : {commentsMemo, resumeMemo}) {
        if (watched != memo && watched != memo->viewport())
            continue;
        if (type == QEvent::MouseButtonPress && memo == commentsMemo)
            editRecord();
        if (type == QEvent::MouseButtonDblClick && memo == commentsMemo)
            openCommentsEditor();
        if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease)
            statusBar->showMessage(memo->caretIndicator(DbMemo::Units::Characters));
    }
    return RecordWindow::eventFilter(watched, event);
}

void StudentWindow::closeDatasets() {
    DataModule& dm = m_context.dm;
    for (Dataset* ds : {dm.students.statusChanges, dm.students.awards, dm.students.fees,
                        dm.lists.classDuties, dm.lists.classes, dm.lists.nations,
                        dm.students.cardRegister, dm.students.teachingNotes}) {
        ds->cancel();
        ds->close();
    }
    // the student list keeps its statement, but not an edit the rules refused
    dm.students.records->cancel();
}

} // namespace zlv
