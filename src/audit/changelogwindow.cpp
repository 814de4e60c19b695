/*
 * Lists the change log in a grid, with a smaller table below it for the columns changed by the
 * current entry. Each search goes through runSearch(), which turns the criteria into a bound query
 * and reopens the data module's entries dataset with it. The grid reads that dataset through its
 * model, and the dataset's signals bring the details table up to date. The dataset is not the
 * window's own: it is reopened for each search and closed when the window goes.
 */
#include "changelogwindow.h"

#include "app/appcontext.h"
#include "changelogsearch.h"
#include "export/exportgrids.h"
#include "store/changelog.h"
#include "store/datamodule.h"
#include "store/schema.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/inputrefusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zlv {
namespace {

// Both the caption of the first choice and the text criteria() compares with, so an account box
// left on it asks for nothing.
const QString kEverything = QStringLiteral("（全部）");

QList<GridColumn> listColumns() {
    return {{QStringLiteral("logtime"), QStringLiteral("时间"), 150},
            {QStringLiteral("username"), QStringLiteral("用户"), 80},
            {QStringLiteral("computer"), QStringLiteral("计算机"), 100},
            {QStringLiteral("tablename"), QStringLiteral("数据表"), 80},
            {QStringLiteral("recordkey"), QStringLiteral("记录"), 120},
            {QStringLiteral("action"), QStringLiteral("操作"), 60},
            {QStringLiteral("note"), QStringLiteral("说明"), 200},
            // kept for the workbook; the details show it side by side
            {QStringLiteral("changes"), QStringLiteral("修改内容"), 0, true}};
}

// Each item carries its value as data: the first an empty string, the others their own text.
// criteria() can therefore pass currentData() on, and the first choice adds no condition.
QComboBox* choiceBox(const QString& caption, const QStringList& choices) {
    auto* box = new QComboBox;
    box->setAccessibleName(caption);
    box->addItem(kEverything, QString());
    for (const QString& choice : choices)
        box->addItem(choice, choice);
    return box;
}

QDateEdit* datePicker(const QString& caption, QDate date) {
    auto* picker = new QDateEdit(date);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setAccessibleName(caption);
    return picker;
}

QStringList accountNames(const Dataset& users) {
    QStringList names;
    for (int row = 0; row < users.recordCount(); ++row)
        names << users.valueAt(row, QStringLiteral("username")).toString();
    return names;
}

// Offers the tables of the schema by name, whether or not the log has entries for them, but not
// the log's own table.
QStringList loggedTables() {
    QStringList names;
    for (const TableDef& table : schemaTables())
        if (table.name != QStringLiteral("changelog"))
            names << table.name;
    names.sort();
    return names;
}

// A date picker holds a date at all times, so the check box beside it tells whether that date
// counts. Unticked gives nullopt, which leaves that end of the period open.
std::optional<QDate> tickedDate(const QCheckBox* ticked, const QDateEdit* picker) {
    return ticked->isChecked() ? std::optional<QDate>(picker->date()) : std::nullopt;
}

} // namespace

ChangeLogWindow::ChangeLogWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_entries(context.dm.audit.entries) {
    setWindowTitle(QStringLiteral("操作记录"));
    auto* model = new DatasetModel(m_entries, listColumns(), this);
    // The log is only read here, so the grid must not offer to edit its cells.
    model->setEditable(false);
    m_grid = new DataGrid(model, nullptr, GridOrder::Dataset); // the listing is fetched as needed
    // The grid carries the export's shared object name, exportedGridName, in place of a name of
    // its own.
    m_grid->setObjectName(exportedGridName);
    m_grid->setAccessibleName(QStringLiteral("操作记录"));
    m_grid->reportFailuresTo(context.services.messages);

    m_changes = new QTableWidget(0, 3);
    m_changes->setAccessibleName(QStringLiteral("修改内容"));
    m_changes->setHorizontalHeaderLabels(
        {QStringLiteral("字段"), QStringLiteral("原值"), QStringLiteral("新值")});
    m_changes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_changes->horizontalHeader()->setStretchLastSection(true);
    m_changes->verticalHeader()->hide();

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_grid);
    split->addWidget(m_changes);
    // Extra height is shared about three to one, so the list gains most when the window grows.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    m_status = new QLabel;
    m_status->setAccessibleName(QStringLiteral("状态"));
    auto* buttons = new QDialogButtonBox;
    // Commands are member functions without arguments, so one helper can connect them all.
    // ActionRole leaves the window open after a click, unlike the close button below.
    const auto addButton = [&](const QString& caption, void (ChangeLogWindow::*command)()) {
        QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        connect(button, &QPushButton::clicked, this, command);
    };
    addButton(QStringLiteral("查询"), &ChangeLogWindow::search);
    addButton(QStringLiteral("显示全部"), &ChangeLogWindow::showAll);
    addButton(QStringLiteral("输出到Excel"), &ChangeLogWindow::exportList);
    connect(buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole),
            &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // buildCriteria() also sets the pointers to the input fields, which criteria() reads at each
    // search.
    layout->addWidget(buildCriteria());
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(900, 600);

    // Both signals are needed: one for a move to another entry, the other for a dataset whose
    // contents were replaced as a whole.
    connect(m_entries, &Dataset::currentChanged, this, &ChangeLogWindow::showChanges);
    connect(m_entries, &Dataset::reset, this, &ChangeLogWindow::showChanges);
    // Must come last: the search writes to m_status and m_changes, which have to exist by now. A
    // failure to open the log is therefore reported while the window is still being constructed.
    showAll();
}

ChangeLogWindow::~ChangeLogWindow() {
    m_entries->close(); // a long log is not held open between showings
}

QWidget* ChangeLogWindow::buildCriteria() {
    auto* group = new QGroupBox(QStringLiteral(" 查询条件 "));
    auto* grid = new QGridLayout(group);
    // The day comes from the time service and not from the system clock, so a substituted clock
    // also governs the default period.
    const QDate today = m_context.services.time.now().date();
    m_fromTicked = new QCheckBox(QStringLiteral("从"));
    m_fromTicked->setAccessibleName(m_fromTicked->text());
    // The pickers start with the last week, from the 8th when today is the 15th, but neither box
    // is ticked yet, so these dates limit nothing until the user ticks them.
    m_from = datePicker(QStringLiteral("起始日期"), today.addDays(-7));
    m_toTicked = new QCheckBox(QStringLiteral("至"));
    m_toTicked->setAccessibleName(m_toTicked->text());
    m_to = datePicker(QStringLiteral("截止日期"), today);
    m_account = choiceBox(QStringLiteral("用户"), accountNames(*m_context.dm.accounts.users));
    m_account->setEditable(true); // an account since removed is typed
    m_table = choiceBox(QStringLiteral("数据表"), loggedTables());
    m_action = choiceBox(QStringLiteral("操作"), actionNames());
    m_recordKey = new QLineEdit;
    m_recordKey->setAccessibleName(QStringLiteral("记录"));
    refuseUnsearchableInput(*m_recordKey);
    connect(m_recordKey, &QLineEdit::returnPressed, this, &ChangeLogWindow::search);

    grid->addWidget(m_fromTicked, 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(m_toTicked, 0, 2);
    grid->addWidget(m_to, 0, 3);
    const QList<std::pair<QString, QWidget*>> boxes{{QStringLiteral("用户"), m_account},
                                                    {QStringLiteral("数据表"), m_table},
                                                    {QStringLiteral("记录"), m_recordKey},
                                                    {QStringLiteral("操作"), m_action}};
    // Places two pairs of label and field in each row below the dates: index 2 goes to row 2,
    // columns 0 and 1, and index 3 to row 2, columns 2 and 3. The order of the list is thus the
    // order on the screen.
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first);
        label->setBuddy(boxes[i].second);
        grid->addWidget(label, 1 + i / 2, (i % 2) * 2);
        grid->addWidget(boxes[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    return group;
}

// The account is read as text because it may be typed and match no item; blanks around it are
// dropped, and an empty text asks for nothing. The table and action can only be chosen, so their
// item data is enough.
ChangeLogCriteria ChangeLogWindow::criteria() const {
    return {tickedDate(m_fromTicked, m_from),
            tickedDate(m_toTicked, m_to),
            m_account->currentText() == kEverything ? QString()
                                                    : m_account->currentText().trimmed(),
            m_table->currentData().toString(),
            m_recordKey->text(),
            m_action->currentData().toString()};
}

void ChangeLogWindow::search() {
    runSearch(criteria());
}

void ChangeLogWindow::showAll() {
    // Runs with empty criteria but leaves the input fields as they are, so the next search uses
    // them again.
    runSearch({});
}

void ChangeLogWindow::runSearch(const ChangeLogCriteria& criteria) {
    const ChangeLogQuery query = buildChangeLogSearch(criteria);
    // After a failure the status line is not rewritten, and the dataset's own error text is shown.
    if (!m_entries->reopen(query.statement, query.values)) {
        m_context.services.messages.error(this, m_entries->lastError());
        return;
    }
    const int rows = m_entries->recordCount();
    m_status->setText(rows > 0 ? QStringLiteral("共有 %1 条操作记录").arg(rows)
                               : QStringLiteral("没有找到相关的操作记录"));
    showChanges();
}

// Fills the details from the text stored in the current entry. A closed or empty dataset has no
// current entry to read, so it gives an empty list, which clears the table.
void ChangeLogWindow::showChanges() {
    const QList<ColumnChange> changes =
        m_entries->isActive() && !m_entries->isEmpty()
            ? changesFromText(m_entries->value(QStringLiteral("changes")).toString())
            : QList<ColumnChange>();
    // Sets the number of rows first, because setItem() needs an existing cell. Rows left from a
    // longer entry are removed here.
    m_changes->setRowCount(int(changes.size()));
    for (int row = 0; row < changes.size(); ++row) {
        const ColumnChange& change = changes[row];
        int column = 0;
        // The order must follow the headers set in the constructor: field, old value, new value.
        // The table takes ownership of each item and deletes the one it replaces.
        for (const QString& text : {change.column, change.before, change.after})
            m_changes->setItem(row, column++, new QTableWidgetItem(text));
    }
}

void ChangeLogWindow::exportList() {
    // The export reports its progress or result as text through the callback, which puts it in the
    // status line.
    exportGridToExcel(exportGridOf(*m_grid), m_context.services, this,
                      [this](const QString& text) { m_status->setText(text); });
}

} // namespace zlv
