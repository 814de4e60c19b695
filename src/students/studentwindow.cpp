#include "studentwindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "comments/commentseditor.h"
#include "comments/phraselist.h"
#include "comments/phraselisteditor.h"
#include "comments/teachingtrackingdialog.h"
#include "export/exportgrids.h"
#include "fees/feewindow.h"
#include "historyentrydialog.h"
#include "lists/categorylisteditor.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/datamodule.h"
#include "studentbasicpage.h"
#include "studentdetailpage.h"
#include "studentphoto.h"
#include "studentrules.h"
#include "students/studentlistreport.h"
#include "students/studentrecordreport.h"
#include "studentsearch.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/dbphoto.h"
#include "widgets/readonlyview.h"
#include "widgets/statuspanel.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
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

QWidget* memoPage(DbMemo* memo, const QString& title) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(title);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(memo);
    memo->setAccessibleName(title.trimmed());
    layout->addWidget(group);
    return page;
}

// The search value box, which renews its list just before the list drops down.
class SearchValueBox final : public QComboBox {
public:
    std::function<void()> beforeDropDown;
    void showPopup() override {
        beforeDropDown();
        QComboBox::showPopup();
    }
};

} // namespace

StudentWindow::StudentWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_rules(StudentRules::install(context.dm, context.services.messages))
    , m_view(viewOf(context.session.studentView)) {
    setWindowTitle(QStringLiteral("学生信息管理中心"));
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTopBar());
    auto* split = new QSplitter;
    split->addWidget(buildStudentList());
    pages = new QTabWidget;
    pages->setDocumentMode(true);
    buildPages();
    split->addWidget(pages);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    navigator = new DbNavigator(context.dm.students.records, context.services.messages);
    layout->addWidget(navigator);
    statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    m_rules.setWindow(this);
    applyView();
    applyReadOnly();
    openDatasets();
    watchKeyBoxes();
    wireBasicPage();
    Dataset* stu = context.dm.students.records;
    connect(stu, &Dataset::currentChanged, this, [this] {
        // the before values belong to the record they were taken from
        m_keys.clearBefore();
        showPhoto();
        m_rules.filterFeesToStudent();
    });
    connect(stu, &Dataset::reset, this, &StudentWindow::showPhoto);
    connect(stu, &Dataset::rowChanged, this, &StudentWindow::showPhoto);
    connect(pages, &QTabWidget::currentChanged, this, &StudentWindow::pageChanged);
}

StudentWindow::~StudentWindow() {
    closeDatasets();
    m_rules.setWindow(nullptr);
    m_context.session.studentView.clear();
}

QWidget* StudentWindow::buildTopBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    printButton = new QPushButton(QStringLiteral("打印"));
    auto* printMenu = new QMenu(printButton);
    printMenu->addAction(QStringLiteral("打印当前记录"), this, &StudentWindow::printCurrentRecord);
    printMenu->addAction(QStringLiteral("列印全部记录"), this, &StudentWindow::printAllRecords);
    printButton->setMenu(printMenu);
    exportButton = new QPushButton(QStringLiteral("数据输出"));
    auto* exportMenu = new QMenu(exportButton);
    exportMenu->addAction(QStringLiteral("输出到EXCEL"), this, &StudentWindow::exportToSpreadsheet);
    exportButton->setMenu(exportMenu);
    auto* exit = new QPushButton(QStringLiteral("退出"));
    connect(exit, &QPushButton::clicked, this, &StudentWindow::reject);
    for (QPushButton* b : {printButton, exportButton, exit}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        row->addWidget(b);
    }

    searchFieldBox = new QComboBox;
    for (const StudentSearchField& f : studentSearchFields())
        searchFieldBox->addItem(f.entry, f.column);
    searchFieldBox->setCurrentIndex(-1);
    auto* fieldLabel = new QLabel(QStringLiteral("查询条件   "));
    fieldLabel->setBuddy(searchFieldBox);
    searchFieldBox->setAccessibleName(QStringLiteral("查询条件"));
    auto* valueBox = new SearchValueBox;
    valueBox->beforeDropDown = [this] { fillSearchChoices(); };
    searchValueBox = valueBox;
    searchValueBox->setEditable(true);
    searchValueBox->setInsertPolicy(QComboBox::NoInsert);
    searchValueBox->setMinimumWidth(140);
    auto* valueLabel = new QLabel(QStringLiteral("查询内容  "));
    valueLabel->setBuddy(searchValueBox);
    searchValueBox->setAccessibleName(QStringLiteral("查询内容"));
    searchStatus = new StatusPanel(QStringLiteral("查询结果"));
    searchStatus->setObjectName(QStringLiteral("searchStatus"));
    searchStatus->setFrameShape(QFrame::Panel);
    searchStatus->setFrameShadow(QFrame::Sunken);
    row->addSpacing(12);
    row->addWidget(fieldLabel);
    row->addWidget(searchFieldBox);
    row->addWidget(valueLabel);
    row->addWidget(searchValueBox);
    row->addWidget(searchStatus, 1);

    connect(searchFieldBox, &QComboBox::activated, this, [this] {
        searchValueBox->clear();
        searchValueBox->setEnabled(true);
        searchStatus->setStatus({});
    });
    connect(searchValueBox, &QComboBox::editTextChanged, this, &StudentWindow::search);
    return bar;
}

QWidget* StudentWindow::buildStudentList() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* all = new QPushButton(QStringLiteral("显示全部"));
    all->setAccessibleName(all->text());
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &StudentWindow::showAll);
    column->addWidget(all);
    auto* model = new DatasetModel(m_context.dm.students.records,
                                   {{QStringLiteral("name"), QStringLiteral("姓名"), 80},
                                    {QStringLiteral("性别"), QStringLiteral("性别"), 40}},
                                   this);
    model->setEditable(m_context.session.isAdmin);
    studentList = new DataGrid(model);
    studentList->setAccessibleName(QStringLiteral("学生列表"));
    column->addWidget(studentList, 1);
    panel->setMaximumWidth(200);
    return panel;
}

void StudentWindow::buildPages() {
    DataModule& dm = m_context.dm;
    basicPage = new StudentBasicPage(dm);
    statusChangesPage = new StudentDetailPage(
        dm.students.statusChanges, {{QStringLiteral("modsorts"), QStringLiteral("变更类型")},
                                    {QStringLiteral("date1"), QStringLiteral("开始日期")},
                                    {QStringLiteral("date2"), QStringLiteral("结束日期")},
                                    {QStringLiteral("unit"), QStringLiteral("所在单位")},
                                    {QStringLiteral("data1"), QStringLiteral("经办人员")},
                                    {QStringLiteral("remark"), QStringLiteral("情况备注")}});
    awardsPage = new StudentDetailPage(
        dm.students.awards, {{QStringLiteral("sorts"), QStringLiteral("奖惩类型")},
                             {QStringLiteral("date"), QStringLiteral("奖惩日期")},
                             {QStringLiteral("reason"), QStringLiteral("奖惩原因")},
                             {QStringLiteral("cdate"), QStringLiteral("撤消处罚日期")},
                             {QStringLiteral("creason"), QStringLiteral("撤消处罚原因")},
                             {QStringLiteral("checkman"), QStringLiteral("奖惩批准单位")}});
    feesPage = new StudentDetailPage(dm.students.fees,
                                     {{QStringLiteral("handday"), QStringLiteral("交费日期")},
                                      {QStringLiteral("chargeman"), QStringLiteral("交费人")},
                                      {QStringLiteral("studycharge"), QStringLiteral("管理费")},
                                      {QStringLiteral("lifecharge"), QStringLiteral("生活费")},
                                      {QStringLiteral("zacharge"), QStringLiteral("保险费")},
                                      {QStringLiteral("othercharge"), QStringLiteral("其他费用")},
                                      {QStringLiteral("backcharge"), QStringLiteral("应返费用")},
                                      {QStringLiteral("calc"), QStringLiteral("交费总计")},
                                      {QStringLiteral("remark"), QStringLiteral("备注")}});
    trackingPage = new StudentDetailPage(
        dm.students.teachingNotes,
        {{QStringLiteral("caseid"), QStringLiteral("教学编号")},
         {QStringLiteral("checkman"), QStringLiteral("编写人")},
         {QStringLiteral("testdesign"), QStringLiteral("教学重点")},
         {QStringLiteral("expectresult"), QStringLiteral("期望教学成果")},
         {QStringLiteral("testresult"), QStringLiteral("实际教学效果")},
         {QStringLiteral("caseimportant"), QStringLiteral("教学计划重要性")}});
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
        connect(page, &StudentDetailPage::doubleClicked, this, change);
    }
    connect(feesPage, &StudentDetailPage::doubleClicked, this, [this] {
        openDetailWindow(StudentPage::Fees);
        std::ignore = m_context.dm.students.fees->edit(); // an empty list has no entry to edit
    });
    connect(trackingPage, &StudentDetailPage::doubleClicked, this,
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

void StudentWindow::applyReadOnly() {
    if (m_context.session.isAdmin)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{navigator, printButton, exportButton})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             basicPage->requiredGroup, basicPage->detailGroup, statusChangesPage, awardsPage,
             commentsMemo->parentWidget(), resumeMemo->parentWidget()})
        showReadOnly(w);
}

void StudentWindow::openDatasets() {
    DataModule& dm = m_context.dm;
    const std::optional<QStringList> addresses =
        loadPhraseList(phraseListFile(dm.programFolder(), phraselist::addresses));
    if (!addresses)
        return; // the datasets stay as the previous window left them
    basicPage->addressBox->setItems(*addresses);
    for (Dataset* ds : {dm.students.records, dm.students.statusChanges, dm.students.teachingNotes,
                        dm.students.awards, dm.students.fees}) {
        reopenOrReport(*ds, m_context.services.messages, this);
    }
    for (Dataset* ds : {dm.lists.classDuties, dm.lists.classes, dm.lists.nations})
        openOrReport(*ds, m_context.services.messages, this);
    reopenOrReport(*dm.students.cardRegister, m_context.services.messages, this);
    sortStudentList();
}

void StudentWindow::sortStudentList() {
    studentList->sortByColumn(1, Qt::DescendingOrder);
}

void StudentWindow::watchKeyBoxes() {
    const QList<std::pair<DbEdit*, KeyValue StudentKeys::*>> boxes{
        {basicPage->stuidBox, &StudentKeys::stuid},
        {basicPage->perIdBox, &StudentKeys::perId},
        {basicPage->perCardBox, &StudentKeys::perCard}};
    for (const auto& [box, key] : boxes) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this,
                [this, key](const QString& text) { (m_keys.*key).changed(text); });
        (m_keys.*key).changed(box->text());
    }
}

void StudentWindow::wireBasicPage() {
    DataModule& dm = m_context.dm;
    const QList<std::tuple<DbLookupCombo*, Dataset*, CategoryList>> lookups{
        {basicPage->nationBox, dm.lists.nations, CategoryList::Nations},
        {basicPage->classBox, dm.lists.classes, CategoryList::Classes},
        {basicPage->dutyBox, dm.lists.classDuties, CategoryList::ClassDuties}};
    for (const auto& [box, list, editor] : lookups) {
        connect(box, &DbLookupCombo::dropDown, this, [this, list = list] {
            editStudent();
            reopenOrReport(*list, m_context.services.messages, this);
        });
        connect(box, &DbLookupCombo::keyPressed, this, &StudentWindow::editStudent);
        connect(box, &DbLookupCombo::ellipsisClicked, this, [this, editor = editor] {
            execCategoryListEditor(m_context, editor, this);
            editStudent();
        });
    }
    const QList<std::tuple<DbComboBox*, QToolButton*, QString, PhraseListEditor::Kind>> phrases{
        {basicPage->nativePlaceBox, basicPage->nativePlaceEllipsis, phraselist::nativePlaces,
         PhraseListEditor::Kind::NativePlaces},
        {basicPage->addressBox, basicPage->addressEllipsis, phraselist::addresses,
         PhraseListEditor::Kind::Addresses}};
    for (const auto& [box, ellipsis, list, kind] : phrases) {
        const QString file = phraseListFile(dm.programFolder(), list);
        connect(box, &DbComboBox::dropDown, this, [this, box = box, file] {
            QString problem;
            if (const std::optional<QStringList> entries = loadPhraseList(file, &problem))
                box->setItems(*entries);
            else
                m_context.services.messages.error(this, problem);
        });
        connect(ellipsis, &QToolButton::clicked, this, [this, kind = kind] {
            execPhraseListEditor(m_context, kind, this);
            editStudent();
        });
    }
    DbPhoto* photo = basicPage->photo;
    if (m_context.session.isAdmin) {
        photo->enableEditing(QStringLiteral("清除照片"));
        connect(photo, &DbPhoto::addRequested, this, &StudentWindow::loadPhoto);
        connect(photo, &DbPhoto::removeRequested, this, &StudentWindow::clearPhoto);
    }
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
    if (m_context.services.messages.askYesNo(
            this, greeting(QStringLiteral("您确定要删除当前记录吗？   ")), QStringLiteral("警告"),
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

void StudentWindow::editStudent() {
    Dataset* stu = m_context.dm.students.records;
    if (!stu->isEditing())
        std::ignore = stu->edit(); // without a record there is nothing to edit
}

void StudentWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_keys.clearBefore();
    if (Dataset* detail = detailDatasetOf(m_context.dm, activePage());
        detail && editsDetailOnShow(activePage()))
        std::ignore = detail->edit(); // an empty list has no entry to edit
    m_rules.filterFeesToStudent();
    openOrReport(*m_context.dm.students.records, m_context.services.messages, this);
    if (m_context.session.pickedStudent) // opened from the query centre on its picked row
        std::ignore = m_context.dm.students.records->gotoBookmark(*m_context.session.pickedStudent);
    searchValueBox->setEnabled(false);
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
    // a key box's value before editing is taken when the user enters the box
    if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
        if (watched == basicPage->stuidBox)
            m_keys.stuid.pressed(basicPage->stuidBox->text());
        else if (watched == basicPage->perIdBox)
            m_keys.perId.pressed(basicPage->perIdBox->text());
        else if (watched == basicPage->perCardBox)
            m_keys.perCard.pressed(basicPage->perCardBox->text());
    }
    for (DbMemo* memo : {commentsMemo, resumeMemo}) {
        if (watched != memo && watched != memo->viewport())
            continue;
        if (type == QEvent::MouseButtonPress && memo == commentsMemo)
            editStudent();
        if (type == QEvent::MouseButtonDblClick && memo == commentsMemo)
            openCommentsEditor();
        if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease)
            statusBar->showMessage(memo->caretIndicator(DbMemo::Units::Characters));
    }
    return QDialog::eventFilter(watched, event);
}

void StudentWindow::fillSearchChoices() {
    const QString entry = searchFieldBox->currentText();
    QStringList choices = fixedSearchChoices(entry);
    const ProgramFolder& folder = m_context.dm.programFolder();
    QString listFile;
    if (entry == QStringLiteral("按籍贯"))
        listFile = phraseListFile(folder, phraselist::nativePlaces);
    else if (entry == QStringLiteral("按学生家庭住址"))
        listFile = phraseListFile(folder, phraselist::addresses);
    if (!listFile.isEmpty()) {
        QString problem;
        const std::optional<QStringList> entries = loadPhraseList(listFile, &problem);
        if (!entries) {
            m_context.services.messages.error(this, problem);
            return;
        }
        choices = *entries;
    }
    if (choices.isEmpty())
        return;
    const QSignalBlocker block(searchValueBox);
    const QString text = searchValueBox->currentText();
    searchValueBox->clear();
    searchValueBox->addItems(choices);
    searchValueBox->setEditText(text);
}

void StudentWindow::search() {
    const QString column = searchFieldBox->currentData().toString();
    if (column.isEmpty())
        return;
    Dataset* stu = m_context.dm.students.records;
    if (!searchStudents(*stu, column, searchValueBox->currentText())) {
        searchStatus->setStatus({});
        m_context.services.messages.error(this, stu->lastError());
        return;
    }
    sortStudentList();
    searchStatus->setStatus(searchCountText(stu->recordCount()));
}

void StudentWindow::showAll() {
    Dataset* stu = m_context.dm.students.records;
    if (!showAllStudents(*stu))
        return;
    searchStatus->setStatus(showAllCountText(stu->recordCount()));
}

void StudentWindow::showPhoto() {
    basicPage->photo->setJpeg(
        m_context.dm.students.records->value(QStringLiteral("pic")).toByteArray());
}

void StudentWindow::loadPhoto() {
    const QString file = m_context.services.files.openFileName(
        this, QStringLiteral("添加照片"), QString(),
        QStringLiteral("Windows32位图(*.bmp,*.jpg,*.jpeg) (*.bmp *.jpg *.jpeg)"));
    if (file.isEmpty())
        return;
    const QByteArray jpeg = photoFromFile(file);
    Dataset* stu = m_context.dm.students.records;
    editStudent();
    stu->setValue(QStringLiteral("pic"), jpeg.isEmpty() ? QVariant() : QVariant(jpeg));
}

void StudentWindow::clearPhoto() {
    Dataset* stu = m_context.dm.students.records;
    editStudent();
    stu->setValue(QStringLiteral("pic"), QVariant());
    reportUnlessOk(stu->post(), *stu, m_context.services.messages, this);
}

void StudentWindow::printCurrentRecord() {
    Dataset* stu = m_context.dm.students.records;
    if (stu->isActive() && !stu->isEmpty())
        showReportPreview(
            m_context.services, this,
            prepareReport(studentRecordReport(), stu, m_context.services.time.now().date()));
}

void StudentWindow::printAllRecords() {
    Dataset* stu = m_context.dm.students.records;
    if (stu->isActive())
        showReportPreview(
            m_context.services, this,
            prepareReport(studentListReport(), stu, m_context.services.time.now().date()));
}

void StudentWindow::exportToSpreadsheet() {
    exportGridToExcel(exportGridOf(*basicPage->exportGrid), m_context.services, this,
                      [this](const QString& text) { searchStatus->setStatus(text); });
}

void StudentWindow::reject() {
    Dataset* stu = m_context.dm.students.records;
    if (stu->state() == Dataset::State::Edit)
        // a refusal has shown its message; the window closes all the same
        reportUnlessOk(stu->post(), *stu, m_context.services.messages, this);
    QDialog::reject();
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
