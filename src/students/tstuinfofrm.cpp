/*
 * Runs a student dialog over the datasets of Tdm: a top bar for printing, exporting and searching,
 * the student list, and a tab control with basic data, histories, memos, fees and teaching notes.
 * Session flags choose the view and whether editing is allowed. Signals from the student dataset
 * refresh the photo and filter the charges, while the event filter and text signals feed the key
 * values in m_keys. The constructor builds the widgets, registers with the rules, opens the
 * datasets and then connects the dataset signals; reject posts a pending edit and the destructor
 * cancels what is left.
 */
#include "tstuinfofrm.h"

#include "app/appcontext.h"
#include "app/datagrid.h"
#include "app/dbcombo.h"
#include "app/dbedit.h"
#include "app/dblookupcombo.h"
#include "app/dbmemo.h"
#include "app/dbnavigator.h"
#include "app/dbphoto.h"
#include "comments/phraselist.h"
#include "comments/phraselisteditor.h"
#include "comments/tcarefullcaseform.h"
#include "comments/tpyufrm.h"
#include "export/exportgrids.h"
#include "fees/tchargeform.h"
#include "historyentrydialog.h"
#include "lists/categorylisteditor.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "reports/stuinfofrm_list.h"
#include "reports/stuinfofrm_record.h"
#include "store/tdm.h"
#include "studentbasicpage.h"
#include "studentdetailpage.h"
#include "studentphoto.h"
#include "studentrules.h"
#include "studentsearch.h"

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

namespace zlv {
namespace {

// The flags have a fixed precedence: records wins over tracking, and fees is the result when
// neither of the two is set, even if no flag is set at all.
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

// The memo becomes a child of the group box, because the layout it is added to is already set on
// the box; applyReadOnly depends on this when it disables the memo's parent. The title's padding
// is trimmed for the accessible name, so " 老师评语 " becomes 老师评语.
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
    // Must be assigned before the list can drop down: showPopup calls it without a test, and an
    // empty std::function throws when called.
    std::function<void()> beforeDropDown;
    void showPopup() override {
        beforeDropDown();
        QComboBox::showPopup();
    }
};

} // namespace

Tstuinfofrm::Tstuinfofrm(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_rules(StudentRules::install(context.dm, context.services.messages))
    , m_view(viewOf(context.session.studentView)) {
    setWindowTitle(QStringLiteral("学生信息管理中心"));
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);
    // The builders fill members that later steps use without a test: applyView needs the tabs and
    // exportButton, applyReadOnly the navigator and the pages, and openDatasets the student list
    // it sorts.
    layout->addWidget(buildTopBar());
    auto* split = new QSplitter;
    split->addWidget(buildStudentList());
    PageControl1 = new QTabWidget;
    PageControl1->setDocumentMode(true);
    buildPages();
    split->addWidget(PageControl1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    navigator = new DbNavigator(context.dm.tblstu, context.services.messages);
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
    Dataset* stu = context.dm.tblstu;
    // Connected after openDatasets, so the first loading does not run these handlers. Charges are
    // filtered again on each move because they depend on the current student.
    connect(stu, &Dataset::currentChanged, this, [this] {
        // the before values belong to the record they were taken from
        m_keys.clearBefore();
        showPhoto();
        m_rules.FilterCharges();
    });
    connect(stu, &Dataset::reset, this, &Tstuinfofrm::showPhoto);
    connect(stu, &Dataset::rowChanged, this, &Tstuinfofrm::showPhoto);
    // Connected after applyView, so selecting the opening tab does not run pageChanged; showEvent
    // prepares that tab instead.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tstuinfofrm::pageChanged);
}

Tstuinfofrm::~Tstuinfofrm() {
    // Closing comes before the window leaves the rules. The view flags are cleared last, so they
    // do not carry over to the next window, whose constructor reads them.
    closeDatasets();
    m_rules.setWindow(nullptr);
    m_context.session.studentView.clear();
}

QWidget* Tstuinfofrm::buildTopBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    printButton = new QPushButton(QStringLiteral("打印"));
    auto* printMenu = new QMenu(printButton);
    printMenu->addAction(QStringLiteral("打印当前记录"), this, &Tstuinfofrm::printCurrentRecord);
    printMenu->addAction(QStringLiteral("列印全部记录"), this, &Tstuinfofrm::printAllRecords);
    printButton->setMenu(printMenu);
    exportButton = new QPushButton(QStringLiteral("数据输出"));
    auto* exportMenu = new QMenu(exportButton);
    exportMenu->addAction(QStringLiteral("输出到EXCEL"), this, &Tstuinfofrm::exportToSpreadsheet);
    exportButton->setMenu(exportMenu);
    auto* exit = new QPushButton(QStringLiteral("退出"));
    connect(exit, &QPushButton::clicked, this, &Tstuinfofrm::reject);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter typed in the
    // search box could then press one of them.
    for (QPushButton* b : {printButton, exportButton, exit}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        row->addWidget(b);
    }

    // Each item carries its column as user data, which search reads back. With index -1 nothing is
    // selected, so the data is empty and search returns at once.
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
    Panel9 = new QLabel;
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setFrameShape(QFrame::Panel);
    Panel9->setFrameShadow(QFrame::Sunken);
    row->addSpacing(12);
    row->addWidget(fieldLabel);
    row->addWidget(searchFieldBox);
    row->addWidget(valueLabel);
    row->addWidget(searchValueBox);
    row->addWidget(Panel9, 1);

    // This signal comes only from a choice by the user. A new field empties the value list and the
    // count, and enables the value box that showEvent disabled.
    connect(searchFieldBox, &QComboBox::activated, this, [this] {
        searchValueBox->clear();
        searchValueBox->setEnabled(true);
        Panel9->clear();
    });
    connect(searchValueBox, &QComboBox::editTextChanged, this, &Tstuinfofrm::search);
    return bar;
}

QWidget* Tstuinfofrm::buildStudentList() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* all = new QPushButton(QStringLiteral("显示全部"));
    all->setAccessibleName(all->text());
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &Tstuinfofrm::showAll);
    column->addWidget(all);
    auto* model = new DatasetModel(m_context.dm.tblstu,
                                   {{QStringLiteral("name"), QStringLiteral("姓名"), 80},
                                    {QStringLiteral("性别"), QStringLiteral("性别"), 40}},
                                   this);
    // applyReadOnly does not disable the list, so users without the admin flag can still browse
    // it; editing in it is switched off here.
    model->setEditable(m_context.session.isAdmin);
    studentList = new DataGrid(model);
    studentList->setAccessibleName(QStringLiteral("学生列表"));
    column->addWidget(studentList, 1);
    panel->setMaximumWidth(200);
    return panel;
}

void Tstuinfofrm::buildPages() {
    Tdm& dm = m_context.dm;
    basicPage = new StudentBasicPage(dm);
    statusChangesPage = new StudentDetailPage(
        dm.tblmodhis, {{QStringLiteral("modsorts"), QStringLiteral("变更类型")},
                       {QStringLiteral("date1"), QStringLiteral("开始日期")},
                       {QStringLiteral("date2"), QStringLiteral("结束日期")},
                       {QStringLiteral("unit"), QStringLiteral("所在单位")},
                       {QStringLiteral("data1"), QStringLiteral("经办人员")},
                       {QStringLiteral("remark"), QStringLiteral("情况备注")}});
    awardsPage = new StudentDetailPage(
        dm.tblawd, {{QStringLiteral("sorts"), QStringLiteral("奖惩类型")},
                    {QStringLiteral("date"), QStringLiteral("奖惩日期")},
                    {QStringLiteral("reason"), QStringLiteral("奖惩原因")},
                    {QStringLiteral("cdate"), QStringLiteral("撤消处罚日期")},
                    {QStringLiteral("creason"), QStringLiteral("撤消处罚原因")},
                    {QStringLiteral("checkman"), QStringLiteral("奖惩批准单位")}});
    feesPage = new StudentDetailPage(dm.tblcharge,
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
        dm.tblcase, {{QStringLiteral("caseid"), QStringLiteral("教学编号")},
                     {QStringLiteral("checkman"), QStringLiteral("编写人")},
                     {QStringLiteral("testdesign"), QStringLiteral("教学重点")},
                     {QStringLiteral("expectresult"), QStringLiteral("期望教学成果")},
                     {QStringLiteral("testresult"), QStringLiteral("实际教学效果")},
                     {QStringLiteral("caseimportant"), QStringLiteral("教学计划重要性")}});
    commentsMemo = new DbMemo(dm.tblstu, QStringLiteral("老师评语"));
    resumeMemo = new DbMemo(dm.tblstu, QStringLiteral("resume"));

    // the tabs are added in page order, so a tab's index is its page
    PageControl1->addTab(basicPage, studentPageCaption(StudentPage::Basic));
    // The indexes run from basic 0 and status changes 1 through awards 2, comments 3, resume 4 and
    // fees 5 to tracking 6; activePage and applyView rely on this order.
    PageControl1->addTab(statusChangesPage, studentPageCaption(StudentPage::StatusChanges));
    PageControl1->addTab(awardsPage, studentPageCaption(StudentPage::Awards));
    PageControl1->addTab(memoPage(commentsMemo, QStringLiteral(" 老师评语 ")),
                         studentPageCaption(StudentPage::Comments));
    PageControl1->addTab(memoPage(resumeMemo, QStringLiteral(" 学生简介 ")),
                         studentPageCaption(StudentPage::Resume));
    PageControl1->addTab(feesPage, studentPageCaption(StudentPage::Fees));
    PageControl1->addTab(trackingPage, studentPageCaption(StudentPage::Tracking));

    for (auto [page, which] : {std::pair{statusChangesPage, StudentPage::StatusChanges},
                               std::pair{awardsPage, StudentPage::Awards}}) {
        Dataset* detail = detailDatasetOf(dm, which);
        page->addCommand(QStringLiteral("新增"), [this, detail, which] {
            if (detail->state() != Dataset::State::Insert)
                detail->insert();
            openDetailWindow(which);
        });
        // The call to openDetailWindow returns when the dialog closes, so edit runs afterwards and
        // leaves the list in edit state. The command and a double click share this lambda.
        auto change = [this, detail, which] {
            openDetailWindow(which);
            detail->edit();
        };
        page->addCommand(QStringLiteral("修改"), change);
        page->addCommand(QStringLiteral("删除"), [this, detail] { deleteDetail(detail); });
        connect(page, &StudentDetailPage::doubleClicked, this, change);
    }
    connect(feesPage, &StudentDetailPage::doubleClicked, this, [this] {
        openDetailWindow(StudentPage::Fees);
        m_context.dm.tblcharge->edit();
    });
    connect(trackingPage, &StudentDetailPage::doubleClicked, this,
            [this] { openDetailWindow(StudentPage::Tracking); });

    // Key events go to the memo and mouse events to its viewport, so eventFilter sees both kinds
    // only if it is installed on the two.
    for (DbMemo* memo : {commentsMemo, resumeMemo})
        memo->viewport()->installEventFilter(this), memo->installEventFilter(this);
}

void Tstuinfofrm::applyView() {
    // A hidden tab keeps its index, so casting a page to int works in each view. The tracking
    // view, for example, shows tabs 0, 5 and 6 and opens on 6.
    const QList<StudentPage> shown = pagesOf(m_view);
    for (StudentPage page : kStudentPages)
        PageControl1->setTabVisible(int(page), shown.contains(page));
    PageControl1->setCurrentIndex(int(openingPage(m_view)));
    exportButton->setVisible(m_view == StudentWindowView::Records);
}

void Tstuinfofrm::applyReadOnly() {
    if (m_context.session.isAdmin)
        return;
    // For the memos, parentWidget() gives the group box from memoPage, and disabling the box
    // disables the memo inside it. None of the pointers is tested, so this must run after the
    // pages and the navigator are built.
    for (QWidget* w : std::initializer_list<QWidget*>{
             navigator, printButton, exportButton, basicPage->requiredGroup, basicPage->detailGroup,
             statusChangesPage, awardsPage, commentsMemo->parentWidget(),
             resumeMemo->parentWidget()})
        w->setEnabled(false);
}

void Tstuinfofrm::openDatasets() {
    Tdm& dm = m_context.dm;
    // When the address file cannot be loaded, the method ends before it touches a dataset. A file
    // that yields an empty list still passes, because only a missing value stops it.
    const std::optional<QStringList> addresses =
        loadPhraseList(phraseListFile(dm.programFolder(), phraselist::addresses));
    if (!addresses)
        return; // the datasets stay as the previous window left them
    basicPage->addressBox->setItems(*addresses);
    // Closing before opening makes each dataset read its rows anew even if an earlier window left
    // it open.
    for (Dataset* ds : {dm.tblstu, dm.tblmodhis, dm.tblcase, dm.tblawd, dm.tblcharge}) {
        ds->close();
        ds->open();
    }
    for (Dataset* ds : {dm.AQduty, dm.AQclass, dm.AQnation})
        ds->open();
    dm.aqtmp->close();
    dm.aqtmp->open();
    sortStudentList();
}

void Tstuinfofrm::sortStudentList() {
    // Columns count from zero, so 1 is 性别, the second of the two columns set up in
    // buildStudentList.
    studentList->sortByColumn(1, Qt::DescendingOrder);
}

void Tstuinfofrm::watchKeyBoxes() {
    const QList<std::pair<DbEdit*, KeyValue StudentKeys::*>> boxes{
        {basicPage->stuidBox, &StudentKeys::stuid},
        {basicPage->perIdBox, &StudentKeys::perId},
        {basicPage->perCardBox, &StudentKeys::perCard}};
    for (const auto& [box, key] : boxes) {
        box->installEventFilter(this);
        // The signal reports only later changes, so the call that follows hands over the text the
        // box already holds after openDatasets.
        connect(box, &QLineEdit::textChanged, this,
                [this, key](const QString& text) { (m_keys.*key).changed(text); });
        (m_keys.*key).changed(box->text());
    }
}

void Tstuinfofrm::wireBasicPage() {
    Tdm& dm = m_context.dm;
    const QList<std::tuple<DbLookupCombo*, Dataset*, CategoryList>> lookups{
        {basicPage->nationBox, dm.AQnation, CategoryList::Nations},
        {basicPage->classBox, dm.AQclass, CategoryList::Classes},
        {basicPage->dutyBox, dm.AQduty, CategoryList::ClassDuties}};
    for (const auto& [box, list, editor] : lookups) {
        // The record goes into edit state before the user picks, and the list is read again so
        // that entries added since then appear. The init-captures copy the values, because lookups
        // is gone when the lambda runs.
        connect(box, &DbLookupCombo::dropDown, this, [this, list = list] {
            editStudent();
            list->close();
            list->open();
        });
        connect(box, &DbLookupCombo::keyPressed, this, &Tstuinfofrm::editStudent);
        connect(box, &DbLookupCombo::ellipsisClicked, this, [this, editor = editor] {
            execCategoryListEditor(m_context, editor, this);
            m_context.dm.tblstu->edit();
        });
    }
    const QList<std::tuple<DbComboBox*, QToolButton*, QString, PhraseListEditor::Kind>> phrases{
        {basicPage->nativePlaceBox, basicPage->nativePlaceEllipsis, phraselist::nativePlaces,
         PhraseListEditor::Kind::NativePlaces},
        {basicPage->addressBox, basicPage->addressEllipsis, phraselist::addresses,
         PhraseListEditor::Kind::Addresses}};
    for (const auto& [box, ellipsis, list, kind] : phrases) {
        // The path is worked out once per box, while the file itself is read at each drop-down, so
        // changes made in the phrase editor show up. If it cannot be read, the box keeps its old
        // entries and an error is shown.
        const QString file = phraseListFile(dm.programFolder(), list);
        connect(box, &DbComboBox::dropDown, this, [this, box = box, file] {
            if (const std::optional<QStringList> entries = loadPhraseList(file))
                box->setItems(*entries);
            else
                m_context.services.messages.error(this, cannotOpenFileMessage(file));
        });
        connect(ellipsis, &QToolButton::clicked, this, [this, kind = kind] {
            execPhraseListEditor(m_context, kind, this);
            m_context.dm.tblstu->edit();
        });
    }
    DbPhoto* photo = basicPage->photo;
    // Without the admin flag the photo gets neither the menu nor the double-click handler, so
    // loadPhoto and clearPhoto cannot be started from it.
    if (m_context.session.isAdmin) {
        photo->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* add = new QAction(QStringLiteral("添加照片"), photo);
        auto* clear = new QAction(QStringLiteral("清除照片"), photo);
        connect(add, &QAction::triggered, this, &Tstuinfofrm::loadPhoto);
        connect(clear, &QAction::triggered, this, &Tstuinfofrm::clearPhoto);
        photo->addActions({add, clear});
        connect(photo, &DbPhoto::doubleClicked, this, &Tstuinfofrm::loadPhoto);
    }
}

StudentPage Tstuinfofrm::activePage() const {
    // With no current tab the index is -1, which the clamp raises to 0, so the array access stays
    // in range.
    return kStudentPages[std::clamp(PageControl1->currentIndex(), 0,
                                    int(kStudentPages.size()) - 1)];
}

void Tstuinfofrm::focusStudentNumber() {
    basicPage->stuidBox->setFocus();
}

void Tstuinfofrm::openDetailWindow(StudentPage page) {
    // Owns the dialog for the length of the call; when the method returns, the dialog is destroyed
    // rather than kept until the window goes.
    std::unique_ptr<QDialog> dialog;
    switch (page) {
    case StudentPage::StatusChanges:
        dialog = std::make_unique<TmodhisForm>(m_context, this);
        break;
    case StudentPage::Awards:
        dialog = std::make_unique<TawdForm>(m_context, this);
        break;
    case StudentPage::Fees:
        dialog = std::make_unique<Tchargeform>(m_context, this);
        break;
    case StudentPage::Tracking:
        dialog = std::make_unique<Tcarefullcaseform>(m_context, this);
        break;
    case StudentPage::Basic:
    case StudentPage::Comments:
    case StudentPage::Resume:
        return;
    }
    m_context.services.modals.exec(*dialog);
}

void Tstuinfofrm::deleteDetail(Dataset* detail) {
    if (m_context.services.messages.askYesNo(
            this, greeting(QStringLiteral("您确定要删除当前记录吗？   ")), QStringLiteral("警告"),
            QMessageBox::Warning) &&
        !detail->isEmpty())
        detail->deleteRecord();
}

void Tstuinfofrm::openCommentsEditor() {
    Dataset* stu = m_context.dm.tblstu;
    // The bookmark has to be taken while the list is still open. The block makes sure the editor
    // is destroyed before isActive is asked, and a list that cannot be opened again is left
    // closed.
    const Dataset::Bookmark current = stu->bookmark();
    {
        Tpyufrm editor(m_context, this);
        m_context.services.modals.exec(editor);
    }
    // the editor leaves the student list closed: bring it back on the same student
    if (!stu->isActive() && stu->open())
        stu->gotoBookmark(current);
}

void Tstuinfofrm::editStudent() {
    Dataset* stu = m_context.dm.tblstu;
    if (!stu->isEditing())
        stu->edit();
}

void Tstuinfofrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog gets a show event each time it becomes visible again; the flag limits the
    // preparation to the first one.
    if (m_shown)
        return;
    m_shown = true;
    m_keys.clearBefore();
    // pageChanged was not connected when the opening tab was chosen, so its edit step is done
    // here. Only the fees view opens on a page that qualifies.
    if (Dataset* detail = detailDatasetOf(m_context.dm, activePage());
        detail && editsDetailOnShow(activePage()))
        detail->edit();
    m_rules.FilterCharges();
    // Also opens the student list when openDatasets returned early for lack of the address file.
    m_context.dm.tblstu->open();
    searchValueBox->setEnabled(false);
}

void Tstuinfofrm::pageChanged() {
    statusBar->clearMessage();
    const StudentPage page = activePage();
    if (editsDetailOnShow(page)) {
        Dataset* detail = detailDatasetOf(m_context.dm, page);
        // Edit has to follow the reopening, because closing ends the edit state. The pointer is
        // used untested, which relies on detailDatasetOf knowing the three pages editsDetailOnShow
        // accepts.
        detail->close();
        detail->open();
        detail->edit();
    }
    m_rules.FilterCharges();
}

bool Tstuinfofrm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // a key box's value before editing is taken when the user enters the box
    if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
        // Entering a box with Tab brings FocusIn without a mouse press, so both event types are
        // handled. Each box writes to its own key value.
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
            m_context.dm.tblstu->edit();
        if (type == QEvent::MouseButtonDblClick && memo == commentsMemo)
            openCommentsEditor();
        if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease)
            statusBar->showMessage(memo->caretIndicator(DbMemo::Units::Characters));
    }
    return QDialog::eventFilter(watched, event);
}

void Tstuinfofrm::fillSearchChoices() {
    const QString entry = searchFieldBox->currentText();
    // Fixed choices are the starting point; for the two phrase-list fields the file's entries
    // replace them. A file that cannot be read shows an error and leaves the box as it was.
    QStringList choices = fixedSearchChoices(entry);
    const ProgramFolder& folder = m_context.dm.programFolder();
    QString listFile;
    if (entry == QStringLiteral("按籍贯"))
        listFile = phraseListFile(folder, phraselist::nativePlaces);
    else if (entry == QStringLiteral("按学生家庭住址"))
        listFile = phraseListFile(folder, phraselist::addresses);
    if (!listFile.isEmpty()) {
        const std::optional<QStringList> entries = loadPhraseList(listFile);
        if (!entries) {
            m_context.services.messages.error(this, cannotOpenFileMessage(listFile));
            return;
        }
        choices = *entries;
    }
    if (choices.isEmpty())
        return;
    // Clearing and refilling can change the edit text, and each such change would start a search.
    // The signals are therefore blocked meanwhile, and the typed text is put back at the end.
    const QSignalBlocker block(searchValueBox);
    const QString text = searchValueBox->currentText();
    searchValueBox->clear();
    searchValueBox->addItems(choices);
    searchValueBox->setEditText(text);
}

void Tstuinfofrm::search() {
    const QString column = searchFieldBox->currentData().toString();
    if (column.isEmpty())
        return;
    Dataset* stu = m_context.dm.tblstu;
    // On failure the count is cleared, so that a number from an earlier search does not stand next
    // to the error.
    if (!searchStudents(*stu, column, searchValueBox->currentText())) {
        Panel9->clear();
        m_context.services.messages.error(this, stu->lastError());
        return;
    }
    sortStudentList();
    Panel9->setText(searchCountText(stu->recordCount()));
}

void Tstuinfofrm::showAll() {
    Dataset* stu = m_context.dm.tblstu;
    if (!showAllStudents(*stu))
        return;
    Panel9->setText(showAllCountText(stu->recordCount()));
}

void Tstuinfofrm::showPhoto() {
    // A null field turns into an empty byte array; it is still passed on, since skipping the call
    // would leave the previous student's picture in place.
    basicPage->photo->setJpeg(m_context.dm.tblstu->value(QStringLiteral("pic")).toByteArray());
}

void Tstuinfofrm::loadPhoto() {
    const QString file = m_context.services.files.openFileName(
        this, QStringLiteral("添加照片"), QString(),
        QStringLiteral("Windows32位图(*.bmp,*.jpg,*.jpeg) (*.bmp *.jpg *.jpeg)"));
    if (file.isEmpty())
        return;
    const QByteArray jpeg = photoFromFile(file);
    Dataset* stu = m_context.dm.tblstu;
    editStudent();
    // An empty result is stored as null rather than as zero bytes. The record stays in edit state
    // here, whereas clearPhoto posts at once.
    stu->setValue(QStringLiteral("pic"), jpeg.isEmpty() ? QVariant() : QVariant(jpeg));
}

void Tstuinfofrm::clearPhoto() {
    Dataset* stu = m_context.dm.tblstu;
    editStudent();
    stu->setValue(QStringLiteral("pic"), QVariant());
    stu->post(); // the rules speak for themselves; other failures are dropped
}

void Tstuinfofrm::printCurrentRecord() {
    Dataset* stu = m_context.dm.tblstu;
    // Needs a current row, so an empty list prints nothing; printAllRecords asks only for an open
    // list.
    if (stu->isActive() && !stu->isEmpty())
        showReportPreview(
            m_context.services, this,
            prepareReport(stuinfofrmRecord(), stu, m_context.services.time.now().date()));
}

void Tstuinfofrm::printAllRecords() {
    Dataset* stu = m_context.dm.tblstu;
    if (stu->isActive())
        showReportPreview(
            m_context.services, this,
            prepareReport(stuinfofrmList(), stu, m_context.services.time.now().date()));
}

void Tstuinfofrm::exportToSpreadsheet() {
    // The source is DBGrid1 on the basic page, not the student list at the left. The lambda puts
    // the text it is given by the export into Panel9.
    exportGridToExcel(exportGridOf(*basicPage->DBGrid1), m_context.services.messages, this,
                      [this](const QString& text) { Panel9->setText(text); });
}

void Tstuinfofrm::reject() {
    Dataset* stu = m_context.dm.tblstu;
    // The exit button, Esc and the window's close box all end here. Only an existing record under
    // edit is posted; a new one in insert state is not, and the cancel in closeDatasets then drops
    // it.
    if (stu->state() == Dataset::State::Edit)
        stu->post(); // a refusal has shown its message; the window closes all the same
    QDialog::reject();
}

void Tstuinfofrm::closeDatasets() {
    Tdm& dm = m_context.dm;
    for (Dataset* ds : {dm.tblmodhis, dm.tblawd, dm.tblcharge, dm.AQduty, dm.AQclass, dm.AQnation,
                        dm.aqtmp, dm.tblcase}) {
        // Cancel comes first, so that a row still in edit or insert state, as pageChanged leaves
        // it, is dropped before the dataset closes.
        ds->cancel();
        ds->close();
    }
    // the student list keeps its statement, but not an edit the rules refused
    dm.tblstu->cancel();
}

} // namespace zlv
