/*
 * Builds the frame of a records window around one shared dataset and runs its commands. The
 * constructor assembles the widgets, and a subclass then adds pages and wires their boxes through
 * the protected helpers; the first show opens the records. Choosing a search field enables the
 * value box, and each change of its text runs a search that narrows the dataset, sorts the name
 * list and updates the status line. Photo, print, export and exit act on the same dataset, so its
 * current record and edit state are what these commands share. Failures of dataset operations
 * mostly go through `reportUnlessOk` or its relatives, which show them over this window.
 */
#include "recordwindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "comments/phraselist.h"
#include "export/exportgrids.h"
#include "lists/categorylisteditor.h"
#include "recordbasicpage.h"
#include "recordphoto.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/columnsearch.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbnavigator.h"
#include "widgets/dbphoto.h"
#include "widgets/inputrefusal.h"
#include "widgets/readonlyview.h"
#include "widgets/statuspanel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {
namespace {

// The search value box, which renews its list just before the list drops down.
class SearchValueBox final : public QComboBox {
public:
    // Must be set before the box can drop down: calling an empty std::function throws.
    std::function<void()> beforeDropDown;
    // The hook runs before the base call, so the popup opens with the renewed entries rather than
    // those of the time before.
    void showPopup() override {
        beforeDropDown();
        QComboBox::showPopup();
    }
};

} // namespace

// Only the frame is built here. The records are opened at the first show, when the subclass has
// been constructed and its `firstShown()` can be reached.
RecordWindow::RecordWindow(AppContext& context, RecordWindowSetup setup, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_records(setup.records)
    , m_setup(std::move(setup)) {
    setWindowTitle(m_setup.caption);
    resize(1000, 680); // under a title bar and a desktop panel on a 768 pixel screen
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTopBar());
    auto* split = new QSplitter;
    split->addWidget(buildRecordList());
    m_pages = new QTabWidget;
    m_pages->setDocumentMode(true);
    split->addWidget(m_pages);
    // Index 1 is the page control: it takes the extra width when the window grows, while the name
    // list keeps its own.
    split->setStretchFactor(1, 1);
    // on a screen too low for the pages they scroll; the buttons above and below stay in view
    auto* middle = new QScrollArea;
    // Without this the splitter would stay at its size hint instead of filling the window when
    // there is room.
    middle->setWidgetResizable(true);
    middle->setFrameShape(QFrame::NoFrame);
    middle->setWidget(split);
    layout->addWidget(middle, 1);
    m_navigator = new DbNavigator(m_records, context.services.messages);
    layout->addWidget(m_navigator);
    m_statusBar = new QStatusBar;
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);

    // The photo is not bound to the dataset by itself, so it is redrawn on a move to another
    // record, on a reset of the rows and on a change within a row.
    connect(m_records, &Dataset::currentChanged, this, &RecordWindow::showPhoto);
    connect(m_records, &Dataset::reset, this, &RecordWindow::showPhoto);
    connect(m_records, &Dataset::rowChanged, this, &RecordWindow::showPhoto);
}

QWidget* RecordWindow::buildTopBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    m_printButton = new QPushButton(QStringLiteral("打印"));
    auto* printMenu = new QMenu(m_printButton);
    printMenu->addAction(m_setup.printCurrentText, this, &RecordWindow::printCurrentRecord);
    printMenu->addAction(m_setup.printAllText, this, &RecordWindow::printAllRecords);
    m_printButton->setMenu(printMenu);
    m_exportButton = new QPushButton(QStringLiteral("数据输出"));
    auto* exportMenu = new QMenu(m_exportButton);
    exportMenu->addAction(m_setup.exportText, this, &RecordWindow::exportToSpreadsheet);
    m_exportButton->setMenu(exportMenu);
    auto* exit = new QPushButton(QStringLiteral("退出"));
    connect(exit, &QPushButton::clicked, this, &RecordWindow::reject);
    for (QPushButton* b : {m_printButton, m_exportButton, exit}) {
        b->setAccessibleName(b->text());
        // In a dialog push buttons are auto-default, so Enter pressed in the search box could
        // otherwise open a menu or close the window.
        b->setAutoDefault(false);
        row->addWidget(b);
    }

    m_searchFieldBox = new QComboBox;
    for (const SearchField& f : m_setup.searchFields)
        m_searchFieldBox->addItem(f.entry, f.column);
    // Adding the first entry selects it; going back to -1 makes the user choose a field, and until
    // then `search()` finds no column and returns.
    m_searchFieldBox->setCurrentIndex(-1);
    auto* fieldLabel = new QLabel(QStringLiteral("查询条件   "));
    fieldLabel->setBuddy(m_searchFieldBox);
    m_searchFieldBox->setAccessibleName(QStringLiteral("查询条件"));
    auto* valueBox = new SearchValueBox;
    valueBox->beforeDropDown = [this] { fillSearchChoices(); };
    m_searchValueBox = valueBox;
    m_searchValueBox->setEditable(true);
    // Enter would otherwise add the typed text to the list of choices.
    m_searchValueBox->setInsertPolicy(QComboBox::NoInsert);
    refuseUnsearchableInput(*m_searchValueBox->lineEdit());
    m_searchValueBox->setMinimumWidth(140);
    auto* valueLabel = new QLabel(QStringLiteral("查询内容  "));
    valueLabel->setBuddy(m_searchValueBox);
    m_searchValueBox->setAccessibleName(QStringLiteral("查询内容"));
    m_searchStatus = new StatusPanel(QStringLiteral("查询结果"));
    m_searchStatus->setObjectName(QStringLiteral("searchStatus"));
    m_searchStatus->setFrameShape(QFrame::Panel);
    m_searchStatus->setFrameShadow(QFrame::Sunken);
    row->addSpacing(12);
    row->addWidget(fieldLabel);
    row->addWidget(m_searchFieldBox);
    row->addWidget(valueLabel);
    row->addWidget(m_searchValueBox);
    row->addWidget(m_searchStatus, 1);

    // `activated` comes from the user's choice only, not from the -1 set above. Clearing the box
    // also empties its text, which runs `search()` through `editTextChanged` if something was
    // typed; the status is therefore emptied afterwards, so that search's count does not stay.
    connect(m_searchFieldBox, &QComboBox::activated, this, [this] {
        m_searchValueBox->clear();
        m_searchValueBox->setEnabled(true);
        m_searchStatus->setStatus({});
        if (m_setup.showAllOnFieldChoice)
            showAll();
    });
    connect(m_searchValueBox, &QComboBox::editTextChanged, this, &RecordWindow::search);
    return bar;
}

QWidget* RecordWindow::buildRecordList() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* all = new QPushButton(QStringLiteral("显示全部"));
    all->setAccessibleName(all->text());
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &RecordWindow::showAll);
    column->addWidget(all);
    auto* model = new DatasetModel(m_records, m_setup.listColumns, this);
    // Only administrators may change records in the name list itself.
    model->setEditable(m_context.session.isAdmin);
    m_recordList = new DataGrid(model);
    m_recordList->reportFailuresTo(m_context.services.messages);
    m_recordList->setAccessibleName(m_setup.listName);
    column->addWidget(m_recordList, 1);
    panel->setMaximumWidth(200);
    return panel;
}

// The page's boxes, photo and export grid must exist by now. The grid kept here is the one
// `exportToSpreadsheet()` reads, unless `setExportGrid()` replaces it later.
void RecordWindow::wireBasicPage(RecordBasicPage* page) {
    wirePhraseBox(page->nativePlaceBox, page->nativePlaceEllipsis, phraselist::nativePlaces,
                  PhraseListEditor::Kind::NativePlaces);
    wirePhraseBox(page->addressBox, page->addressEllipsis, phraselist::addresses,
                  PhraseListEditor::Kind::Addresses);
    attachPhoto(page->photo);
    m_exportGrid = page->exportGrid;
}

// A tab widget without pages reports -1; that is turned into 0.
int RecordWindow::currentPage() const {
    return std::max(m_pages->currentIndex(), 0);
}

void RecordWindow::attachPhoto(DbPhoto* photo) {
    m_photo = photo;
    showPhoto(); // the records may stand on a record already: no move shows it later
    // The photo is shown before this check, so everyone sees it, but the commands that change it
    // are connected for administrators only.
    if (!m_context.session.isAdmin)
        return;
    photo->enableEditing(m_setup.clearPhotoText);
    connect(photo, &DbPhoto::addRequested, this, &RecordWindow::loadPhoto);
    connect(photo, &DbPhoto::removeRequested, this, &RecordWindow::clearPhoto);
}

void RecordWindow::wireLookup(DbLookupCombo* box, Dataset* list, CategoryList editor) {
    // The record goes into edit state before the list is reopened, so a choice from the list finds
    // it ready to take the value.
    connect(box, &DbLookupCombo::dropDown, this, [this, list] {
        editRecord();
        reopenOrReport(*list, m_context.services.messages, this);
    });
    connect(box, &DbLookupCombo::keyPressed, this, &RecordWindow::editRecord);
    // The editor runs first and the record is put into edit state once it has returned.
    connect(box, &DbLookupCombo::ellipsisClicked, this, [this, editor] {
        execCategoryListEditor(m_context, editor, this);
        editRecord();
    });
}

void RecordWindow::wirePhraseBox(DbComboBox* box, QToolButton* ellipsis, const QString& list,
                                 PhraseListEditor::Kind editor) {
    // The path is fixed when the box is wired, but the file is read at each drop-down, so entries
    // changed in the editor appear the next time. If reading fails, the message is shown and the
    // box keeps its old entries.
    const QString file = phraseListFile(m_context.dm.programFolder(), list);
    connect(box, &DbComboBox::dropDown, this, [this, box, file] {
        QString problem;
        if (const std::optional<QStringList> entries = loadPhraseList(file, &problem))
            box->setItems(*entries);
        else
            m_context.services.messages.error(this, problem);
    });
    connect(ellipsis, &QToolButton::clicked, this, [this, editor] {
        execPhraseListEditor(m_context, editor, this);
        editRecord();
    });
}

// Call this after the constructor, which creates the navigator and both buttons. `changing` holds
// the subclass's input widgets; for administrators nothing is altered.
void RecordWindow::lockForOthers(const QList<QWidget*>& changing) {
    if (m_context.session.isAdmin)
        return;
    // The casts give the braced list one element type; with three different pointer types it would
    // not compile.
    for (QWidget* w : {static_cast<QWidget*>(m_navigator), static_cast<QWidget*>(m_printButton),
                       static_cast<QWidget*>(m_exportButton)})
        w->setEnabled(false);
    // what can be read but not changed stays readable
    for (QWidget* w : changing)
        showReadOnly(w);
}

void RecordWindow::sortRecordList() {
    m_recordList->sortByColumn(m_setup.listSortColumn, Qt::DescendingOrder);
}

void RecordWindow::editRecord() {
    if (!m_records->isEditing())
        std::ignore = m_records->edit(); // without a record there is nothing to edit
}

void RecordWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again whenever the window is hidden and shown; the steps below belong to
    // the first one only.
    if (m_shown)
        return;
    // Set before the calls below, so another show event arriving while they run does not start
    // them a second time.
    m_shown = true;
    firstShown();
    if (m_rowToShow && m_records->isActive())
        m_records->gotoBookmark(*m_rowToShow); // a row gone since it was picked is not shown
    openOrReport(*m_records, m_context.services.messages, this);
    // Disabled until a search field is chosen; the handler in `buildTopBar()` enables it again.
    m_searchValueBox->setEnabled(false);
}

void RecordWindow::fillSearchChoices() {
    // The index also addresses `searchFields`, because `buildTopBar()` adds the entries in that
    // order. It is -1 while no field is chosen.
    const int index = m_searchFieldBox->currentIndex();
    if (index < 0 || index >= m_setup.searchFields.size())
        return;
    const SearchField& field = m_setup.searchFields[index];
    // Choices come from up to three sources: the fixed ones, a phrase file that replaces them, and
    // a dataset column whose values are appended. A file that cannot be read ends the renewal with
    // the old entries kept; a dataset that cannot be reopened only adds nothing.
    QStringList choices = field.choices;
    if (!field.phraseList.isEmpty()) {
        const QString file = phraseListFile(m_context.dm.programFolder(), field.phraseList);
        QString problem;
        const std::optional<QStringList> entries = loadPhraseList(file, &problem);
        if (!entries) {
            m_context.services.messages.error(this, problem);
            return;
        }
        choices = *entries;
    }
    // the list is read again, as the lookup box's own drop-down does
    if (field.choiceList && reopenOrReport(*field.choiceList, m_context.services.messages, this)) {
        for (int row = 0; row < field.choiceList->recordCount(); ++row)
            choices << field.choiceList->valueAt(row, field.choiceColumn).toString();
    }
    if (choices.isEmpty())
        return;
    // Clearing and refilling change the edit text, since the first item added becomes current.
    // Unblocked, each change would run `search()`. The typed text is saved and put back, so
    // opening the list leaves both the text and the found records as they were.
    const QSignalBlocker block(m_searchValueBox);
    const QString text = m_searchValueBox->currentText();
    m_searchValueBox->clear();
    m_searchValueBox->addItems(choices);
    m_searchValueBox->setEditText(text);
}

void RecordWindow::search() {
    const QString column = m_searchFieldBox->currentData().toString();
    if (column.isEmpty())
        return;
    // a record the rules would not let go keeps its input; the search waits
    if (!reportUnlessOk(
            searchContaining(*m_records, m_setup.table, column, m_searchValueBox->currentText()),
            *m_records, m_context.services.messages, this))
        return;
    // Sorted again after each search; the count is read from the records the search left.
    sortRecordList();
    m_searchStatus->setStatus(searchCountText(m_records->recordCount()));
}

void RecordWindow::showAll() {
    if (!reportUnlessOk(showAllRows(*m_records, m_setup.table), *m_records,
                        m_context.services.messages, this))
        return;
    m_searchStatus->setStatus(showAllCountText(m_records->recordCount()));
}

void RecordWindow::showPhoto() {
    // The dataset's signals are connected in the constructor, so they can arrive before
    // `attachPhoto()` has set a box, or in a window that has none.
    if (m_photo)
        m_photo->setJpeg(m_records->value(QStringLiteral("pic")).toByteArray());
}

void RecordWindow::loadPhoto() {
    const QString file = m_context.services.files.openFileName(
        this, QStringLiteral("添加照片"), QString(),
        QStringLiteral("Windows32位图(*.bmp,*.jpg,*.jpeg) (*.bmp *.jpg *.jpeg)"));
    // An empty name means the dialog was cancelled; the record is then not put into edit state.
    if (file.isEmpty())
        return;
    const QByteArray jpeg = photoFromFile(file);
    editRecord();
    // An empty result is stored as null, just as `clearPhoto()` does. The change is not posted
    // here: it stays in the edited record until that is stored or cancelled.
    m_records->setValue(QStringLiteral("pic"), jpeg.isEmpty() ? QVariant() : QVariant(jpeg));
}

void RecordWindow::clearPhoto() {
    editRecord();
    m_records->setValue(QStringLiteral("pic"), QVariant());
    // Unlike a loaded photo, the removal is stored at once, together with any other pending input
    // of the record.
    reportUnlessOk(m_records->post(), *m_records, m_context.services.messages, this);
}

void RecordWindow::printCurrentRecord() {
    // A single-record report needs a current record, so nothing happens on an empty dataset.
    // `printAllRecords()` asks only for an open one and prepares its list even without rows.
    if (m_records->isActive() && !m_records->isEmpty())
        showReportPreview(
            m_context.services, this,
            prepareReport(m_setup.recordReport(), m_records, m_context.services.time.now().date()));
}

void RecordWindow::printAllRecords() {
    if (m_records->isActive())
        showReportPreview(
            m_context.services, this,
            prepareReport(m_setup.listReport(), m_records, m_context.services.time.now().date()));
}

// An export grid must have been set by `wireBasicPage()` or `setExportGrid()`, as it is
// dereferenced without a check. Progress texts share the line that shows search counts.
void RecordWindow::exportToSpreadsheet() {
    exportGridToExcel(exportGridOf(*m_exportGrid), m_context.services, this,
                      [this](const QString& text) { m_searchStatus->setStatus(text); });
}

// Closing from the title bar comes here too, since QDialog's close event calls `reject()` and
// ignores the close if the dialog is still visible. Returning early therefore keeps the window
// open on each of these ways out.
void RecordWindow::reject() {
    if (m_setup.storeEditOnExit) {
        // the record is stored as the window closes; a refusal (the rules have said why) or a
        // database that cannot store (shown) keeps the window open with the input
        if (!reportUnlessOk(m_records->leaveRecord(), *m_records, m_context.services.messages,
                            this))
            return;
    } else {
        m_records->cancel(); // this window lets an unstored change go as it closes
    }
    QDialog::reject();
}

} // namespace zlv
