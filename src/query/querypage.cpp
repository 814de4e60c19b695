/*
 * Lays out one search page from its QueryPageSetup and runs its searches. The constructor builds
 * the criteria boxes, the date range, the result line and a grid on the dataset that the setup
 * picks. On a search, input() collects what the user entered, buildQuerySearch turns it into a
 * statement with values, and the dataset is reopened with them so that the grid shows the result.
 * Criteria are matched by position: m_boxes runs parallel to the setup's boxes, and m_rangeChoices
 * to its range columns. Clearing is split in two, so criteria and result can be emptied
 * separately.
 */
#include "querypage.h"

#include "app/appcontext.h"
#include "comments/phraselist.h"
#include "comments/phraselistcombobox.h"
#include "store/datamodule.h"
#include "widgets/calculator.h"
#include "widgets/datagrid.h"
#include "widgets/formlayout.h"
#include "widgets/inputrefusal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zlv {
namespace {

constexpr int kBoxesPerRow = 3;

QDateEdit* datePicker(const QString& caption) {
    auto* picker = new QDateEdit;
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setAccessibleName(caption);
    return picker;
}

// A criteria box is either a QLineEdit or some QComboBox, as makeBox creates them. The static_cast
// relies on that, so a new kind of box with another widget needs its own branch here and in
// setTextOf.
QString textOf(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return static_cast<const QComboBox*>(box)->currentText();
}

void setTextOf(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        static_cast<QComboBox*>(box)->setEditText(text);
}

} // namespace

QueryPage::QueryPage(AppContext& context, const QueryPageSetup& setup, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(setup)
    , m_dataset(setup.dataset(context.dm)) {
    auto* buttons = new QHBoxLayout;
    // The second argument is a member of the page that the click is connected to. The buttons are
    // also kept in m_buttons, where button() finds them by caption.
    const auto addButton = [&](const QString& caption, auto signal) {
        auto* button = new QPushButton(caption);
        button->setAccessibleName(caption);
        connect(button, &QPushButton::clicked, this, signal);
        buttons->addWidget(button);
        m_buttons << button;
    };
    addButton(QStringLiteral("查询"), &QueryPage::search);
    addButton(QStringLiteral("清空"), &QueryPage::clearRequested);
    // Without a printable setup there is no print button, and button() then returns null for that
    // caption.
    if (setup.printable)
        addButton(QStringLiteral("打印"), &QueryPage::printRequested);
    addButton(QStringLiteral("退出"), &QueryPage::closeRequested);

    auto* criteria = new QGroupBox(QStringLiteral(" 请输入查询条件 "));
    auto* criteriaLayout = new QVBoxLayout(criteria);
    criteriaLayout->addWidget(buildCriteria());
    auto* lower = new QHBoxLayout;
    m_exact = new QCheckBox(QStringLiteral("精确匹配  "));
    lower->addWidget(buildRange(), 1);
    lower->addWidget(m_exact);
    lower->addLayout(buttons);
    criteriaLayout->addLayout(lower);

    m_resultLine = new QLabel;
    m_resultLine->setObjectName(QStringLiteral("resultLine"));
    m_resultLine->setFrameShape(QFrame::Panel);
    m_resultLine->setFrameShadow(QFrame::Sunken);
    m_resultLine->setMinimumHeight(24);
    m_resultLine->setStyleSheet(
        QStringLiteral("QLabel { color: #90ee90; background-color: #1f2f2f; padding: 2px; }"));

    m_grid = new DataGrid(new DatasetModel(m_dataset, setup.gridColumns, this));
    m_grid->reportFailuresTo(m_context.services.messages);
    m_grid->setAccessibleName(setup.title);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QueryPage::recordChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(criteria);
    layout->addWidget(m_resultLine);
    layout->addWidget(m_grid, 1);
    // Needs the pickers, ticks and radio buttons that buildRange has created.
    setUpRange(); // once: the window is made each time it opens
}

// Boxes with the same group name share one group box, and the groups stand in the order in which
// their names first occur in the setup.
QWidget* QueryPage::buildCriteria() {
    auto* area = new QWidget;
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    QHash<QString, QGridLayout*> groups;
    for (const CriteriaBox& box : m_setup.boxes) {
        // A reference into the hash: a new name starts as null, and assigning the layout below
        // stores it for the later boxes of that group.
        QGridLayout*& grid = groups[box.group];
        if (!grid) {
            auto* group = new QGroupBox(box.group);
            grid = new QGridLayout(group);
            row->addWidget(group);
        }
        QWidget* field = makeBox(box);
        // Every box adds two items, a field and its caption, so half the count is the number of
        // boxes already in the group. The fourth box finds 6 items, so at is 3: row 1, caption in
        // column 0, field in column 1. The count must be taken before the field is added.
        const int at = grid->count() / 2;
        grid->addWidget(field, at / kBoxesPerRow, (at % kBoxesPerRow) * 2 + 1);
        grid->addWidget(captionFor(box.label, field), at / kBoxesPerRow, (at % kBoxesPerRow) * 2);
        m_boxes << field;
    }
    return area;
}

QWidget* QueryPage::makeBox(const CriteriaBox& box) {
    switch (box.kind) {
    case BoxKind::Text: {
        auto* text = new QLineEdit;
        refuseUnsearchableInput(*text);
        return text;
    }
    case BoxKind::Amount: {
        auto* amount = new QLineEdit;
        auto* validator = new QDoubleValidator(amount);
        // The C locale fixes the decimal point as "." whatever the system's settings, matching how
        // the text is parsed below and how QString::number writes it.
        validator->setLocale(QLocale::c());
        validator->setNotation(QDoubleValidator::StandardNotation);
        amount->setValidator(validator);
        // an amount of 0 shows as an empty box
        attachCalculator(amount, [amount](double result) {
            amount->setText(result == 0 ? QString() : QString::number(result, 'g', 15));
        });
        // Typed zeros such as "0.00" are emptied as well, so a zero amount and no amount look the
        // same to the search.
        connect(amount, &QLineEdit::editingFinished, amount, [amount] {
            if (QLocale::c().toDouble(amount->text()) == 0)
                amount->clear();
        });
        return amount;
    }
    case BoxKind::Choices: {
        auto* list = new QComboBox;
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->addItems(box.choices);
        // Adding items to an empty combo box selects the first one, which would then count as a
        // criterion; the box has to start blank.
        list->setEditText({});
        refuseUnsearchableInput(*list->lineEdit());
        return list;
    }
    case BoxKind::PhraseList: {
        auto* list = new PhraseListComboBox;
        list->setListFile(phraseListFile(m_context.dm.programFolder(), box.phraseList));
        list->setErrorReporting(&m_context.services.messages);
        refuseUnsearchableInput(*list->lineEdit());
        return list;
    }
    }
    return nullptr;
}

QWidget* QueryPage::buildRange() {
    auto* group = new QGroupBox(m_setup.rangeGroup);
    auto* row = new QHBoxLayout(group);
    // With a single range column there is nothing to choose, so m_rangeChoices stays empty and
    // input() leaves rangeColumn at its initial value.
    if (m_setup.rangeColumns.size() > 1) {
        auto* choices = new QButtonGroup(this);
        for (const RangeColumn& column : m_setup.rangeColumns) {
            auto* choice = new QRadioButton(column.caption);
            choices->addButton(choice);
            row->addWidget(choice);
            m_rangeChoices << choice;
        }
    }
    m_fromTicked = new QCheckBox(QStringLiteral("从   "));
    m_from = datePicker(QStringLiteral("从"));
    m_toTicked = new QCheckBox(QStringLiteral("至   "));
    m_to = datePicker(QStringLiteral("至"));
    for (QWidget* w : {static_cast<QWidget*>(m_fromTicked), static_cast<QWidget*>(m_from),
                       static_cast<QWidget*>(m_toTicked), static_cast<QWidget*>(m_to)})
        row->addWidget(w);
    return group;
}

QWidget* QueryPage::box(const QString& label) const {
    for (int i = 0; i < m_setup.boxes.size(); ++i)
        if (m_setup.boxes.at(i).label == label)
            return m_boxes.at(i);
    return nullptr;
}

QString QueryPage::boxText(int index) const {
    return textOf(m_boxes.at(index));
}

void QueryPage::setBoxText(const QString& label, const QString& text) {
    if (QWidget* field = box(label))
        setTextOf(field, text);
}

QPushButton* QueryPage::button(const QString& caption) const {
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Both dates start at today but unticked, so they do not limit the search until the user ticks
// them.
void QueryPage::setUpRange() {
    if (!m_rangeChoices.isEmpty())
        m_rangeChoices.first()->setChecked(true);
    const QDate today = m_context.services.time.now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    m_fromTicked->setChecked(false);
    m_toTicked->setChecked(false);
}

// Relies on the setup having at least one box, and on the search button, which the constructor
// adds for every page.
void QueryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // what the user set on the page stays when another page was shown in between
    button(QStringLiteral("查询"))->setDefault(true); // Enter searches on the page on show
    m_boxes.first()->setFocus();
}

// The texts keep the order of the setup's boxes. An unticked end of the range leaves from or to
// unset, whatever date its picker shows.
QueryInput QueryPage::input() const {
    QueryInput input;
    for (const QWidget* field : m_boxes)
        input.texts << textOf(field);
    input.exactMatch = m_exact->isChecked();
    for (int i = 0; i < m_rangeChoices.size(); ++i)
        if (m_rangeChoices.at(i)->isChecked())
            input.rangeColumn = i;
    if (m_fromTicked->isChecked())
        input.from = m_from->date();
    if (m_toTicked->isChecked())
        input.to = m_to->date();
    return input;
}

void QueryPage::search() {
    const QueryStatement query = buildQuerySearch(m_setup, input());
    // The old result is closed before the statement and its values are replaced, and open() then
    // runs the new pair.
    m_dataset->close();
    m_dataset->setStatement(query.statement);
    m_dataset->setParameters(query.values);
    if (!m_dataset->open()) {
        m_context.services.messages.error(window(), m_dataset->lastError());
        return;
    }
    if (m_setup.sortsByFirstColumn) {
        // the grid's order: the shared dataset keeps the statement's, which the record
        // windows opened from here and their reports follow
        m_grid->sortByColumn(0, Qt::DescendingOrder);
        // After sorting, the row on top need not be the dataset's first record, so the current row
        // is moved there.
        m_grid->moveToFirstShownRow();
    }
    m_resultLine->setText(queryResultLine(m_dataset->recordCount(), m_setup.opensRecords));
}

// With amounts false the amount boxes keep their text. The exact-match tick, the chosen range
// column and the picker dates stay in either case.
void QueryPage::clearCriteria(bool amounts) {
    for (int i = 0; i < m_boxes.size(); ++i)
        if (amounts || m_setup.boxes.at(i).kind != BoxKind::Amount)
            setTextOf(m_boxes.at(i), {});
    m_fromTicked->setChecked(false);
    m_toTicked->setChecked(false);
}

// Closing the dataset ends the result for its other users too, since it is shared; the next search
// opens it again.
void QueryPage::clearResult() {
    m_resultLine->clear();
    m_dataset->close();
}

} // namespace zlv
