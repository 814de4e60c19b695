/*
 * Query page for stored swipes, serving whichever window kind it is given: the kind supplies the
 * search boxes, the listing, the grid columns and the reports. The search and show-all buttons
 * both close the listing, give it a new statement and reopen it, and the grid, export and list
 * printing work on what it then holds. Status texts and the wish to close leave the page as
 * signals.
 */
#include "swipeinfopage.h"

#include "app/appcontext.h"
#include "export/exportgrids.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/datamodule.h"
#include "terminalwindowkind.h"
#include "widgets/datagrid.h"
#include "widgets/inputrefusal.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {
namespace {

QDateEdit* datePicker(const QString& caption) {
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setAccessibleName(caption);
    return picker;
}

} // namespace

SwipeInfoPage::SwipeInfoPage(AppContext& context, const TerminalWindowKind& kind, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_kind(kind)
    , m_listing(context.dm.terminals.*kind.listing) {
    auto* searchGroup = new QGroupBox(QStringLiteral(" 考勤信息查询  "));
    auto* grid = new QGridLayout(searchGroup);
    // Three label and box pairs fill a row of six grid columns: box 4 goes to row 1, columns 2 and
    // 3.
    for (int i = 0; i < kind.search.boxes.size(); ++i) {
        const QString& caption = kind.search.boxes.at(i).label;
        auto* label = new QLabel(caption);
        auto* box = new QLineEdit;
        refuseUnsearchableInput(*box);
        box->setAccessibleName(caption);
        label->setBuddy(box);
        grid->addWidget(label, i / 3, (i % 3) * 2);
        grid->addWidget(box, i / 3, (i % 3) * 2 + 1);
        m_boxes << box;
    }
    m_exact = new QCheckBox(QStringLiteral("      精确匹配"));
    // Takes the sixth pair's place, and the date range fills row 2, so the layout has room for
    // five boxes.
    grid->addWidget(m_exact, 1, 4, 1, 2);

    auto* range = new QGroupBox(QStringLiteral(" 刷卡时间段 "));
    auto* rangeRow = new QHBoxLayout(range);
    m_fromTicked = new QCheckBox(QStringLiteral("从    "));
    m_from = datePicker(QStringLiteral("从    "));
    m_toTicked = new QCheckBox(QStringLiteral("至   "));
    m_to = datePicker(QStringLiteral("至   "));
    rangeRow->addWidget(m_fromTicked);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(m_toTicked);
    rangeRow->addWidget(m_to);
    grid->addWidget(range, 2, 0, 1, 6);

    auto* gridGroup = new QGroupBox(QStringLiteral("导入数据"));
    auto* gridLayout = new QVBoxLayout(gridGroup);
    m_grid = new DataGrid(
        new DatasetModel(
            m_listing,
            TerminalWindowKind::fitted(kind.infoGrid, kind.table.timeColumn, fontMetrics()), this),
        nullptr, GridOrder::Dataset); // a header sorts the listing fetched as needed
    m_grid->setObjectName(exportedGridName);
    m_grid->setAccessibleName(gridGroup->title());
    m_grid->reportFailuresTo(context.services.messages);
    gridLayout->addWidget(m_grid);

    m_menu = new QMenu(this);
    // One menu serves both the grid and the print button.
    m_menu->addAction(kind.listMenuItem, this, &SwipeInfoPage::printList);
    m_menu->addAction(QStringLiteral("未带卡签到报表"), this, &SwipeInfoPage::printSignSheet);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area such as the grid reports the position relative to its viewport, so the
    // viewport does the mapping; the print button below maps its own.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    // Buttons are also collected in m_buttons, where button() finds them by caption.
    const auto addButton = [&](const QString& caption, auto handler) {
        auto* button = new QPushButton(caption);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        m_buttons << button;
        return button;
    };
    addButton(QStringLiteral("查询"), &SwipeInfoPage::search)->setDefault(true);
    addButton(QStringLiteral("显示全部"), &SwipeInfoPage::showAll);
    addButton(QStringLiteral("输出到Excel"), &SwipeInfoPage::exportGrid);
    QPushButton* print = addButton(QStringLiteral("打印"), &SwipeInfoPage::printList);
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(print, &QWidget::customContextMenuRequested, this,
            [this, print](const QPoint& at) { m_menu->popup(print->mapToGlobal(at)); });
    addButton(QStringLiteral("退出"), [this] { Q_EMIT closeRequested(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchGroup);
    layout->addWidget(gridGroup, 1);
    layout->addLayout(buttons);

    // Users who are not administrators keep the search and exit buttons. These captions must match
    // those passed to addButton exactly, because button() returns null for an unknown one and the
    // result is used unchecked.
    if (!context.session.isAdmin)
        for (const char* caption : {"打印", "输出到Excel", "显示全部"})
            button(QString::fromUtf8(caption))->setEnabled(false);
}

QPushButton* SwipeInfoPage::button(const QString& caption) const {
    for (QPushButton* button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

void SwipeInfoPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The listing comes from the data module and not from this page, so rows fetched earlier could
    // otherwise still be there.
    m_listing->close(); // the page starts with an empty grid
}

// The texts follow the order of the kind's search boxes, empty ones included, so buildSwipeSearch
// can match them by position. A date whose box is not ticked stays unset and sets no limit.
SwipeCriteria SwipeInfoPage::criteria() const {
    SwipeCriteria criteria;
    for (const QLineEdit* box : m_boxes)
        criteria.texts << box->text();
    criteria.exactMatch = m_exact->isChecked();
    if (m_fromTicked->isChecked())
        criteria.from = m_from->date();
    if (m_toTicked->isChecked())
        criteria.to = m_to->date();
    return criteria;
}

// Closes the old result before changing statement and values. If opening fails, the error is shown
// and the status text is still sent with the count the listing then reports.
void SwipeInfoPage::search() {
    const SwipeQuery query = buildSwipeSearch(m_kind.search, criteria());
    m_listing->close();
    m_listing->setStatement(query.statement);
    m_listing->setParameters(query.values);
    if (!m_listing->open())
        m_context.services.messages.error(window(), m_listing->lastError());
    Q_EMIT statusText(swipeCountText(m_listing->recordCount()));
}

QVariantList SwipeInfoPage::swipeAt(int row) const {
    // the table has no key, but after the duplicates are removed these tell the swipes apart
    const SwipeTable& table = m_kind.table;
    return {m_listing->valueAt(row, table.timeColumn), m_listing->valueAt(row, table.cardColumn),
            m_listing->valueAt(row, table.terminalColumn)};
}

void SwipeInfoPage::showAll() {
    // The current swipe must be remembered before close(), since its values are read from the open
    // listing.
    const bool hadRow = m_listing->isActive() && m_listing->recNo() >= 0;
    const QVariantList swipe = hadRow ? swipeAt(m_listing->recNo()) : QVariantList();
    m_listing->close();
    m_listing->setStatement(m_kind.search.fixedStatement());
    // Clears the values a previous search may have left, as the fixed statement is run without
    // any.
    m_listing->setParameters({});
    if (m_listing->open() && hadRow) { // failures are ignored
        // Row numbers differ between a filtered and a full listing, so the swipe is looked up by
        // its values: row 2 of a search may be row 340 here. If it is not found, the position is
        // left as opening set it.
        for (int row = 0; row < m_listing->recordCount(); ++row)
            if (swipeAt(row) == swipe) {
                m_listing->moveTo(row);
                break;
            }
    }
    Q_EMIT statusText(swipeCountText(m_listing->recordCount()));
}

void SwipeInfoPage::exportGrid() {
    exportGridToExcel(exportGridOf(*m_grid), m_context.services, window(),
                      [this](const QString& text) { Q_EMIT statusText(text); });
}

void SwipeInfoPage::printList() {
    // A listing that was not opened, as after the page is shown, gives a status text instead of a
    // preview.
    if (!m_listing->isActive()) {
        Q_EMIT statusText(QStringLiteral("用户您好：当前没有数据记录可供打印"));
        return;
    }
    showReportPreview(
        m_context.services, window(),
        prepareReport(m_kind.listReport(), m_listing, m_context.services.time.now().date()));
}

// Passes no dataset, because the sheet is filled in by hand; it can therefore be printed without a
// search. The date comes from the time service, as for the list.
void SwipeInfoPage::printSignSheet() {
    showReportPreview(
        m_context.services, window(),
        prepareReport(m_kind.signSheet(), nullptr, m_context.services.time.now().date()));
}

} // namespace zlv
