/*
 * Shows the day's figures on four tabs with a status line below. refresh() does all the reading
 * and hands each page its part, so the pages get their data from here. It runs at the end of
 * construction, on the button, on the relay's signal and after a card has been assigned. A failed
 * read does not stop the rest; its message ends up in the status line.
 */
#include "todaywindow.h"

#include "app/appcontext.h"
#include "feespage.h"
#include "presencepage.h"
#include "store/datamodule.h"
#include "todayupdates.h"
#include "unknowncardspage.h"
#include "widgets/statuspanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zlv {

TodayWindow::TodayWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("TodayWindow"));
    setWindowTitle(QStringLiteral("今日概况"));
    resize(820, 600);

    m_children = new PresencePage(PresencePageSetup::children());
    m_staff = new PresencePage(PresencePageSetup::staff());
    m_unknownCards = new UnknownCardsPage(context);
    m_fees = new FeesPage;
    m_pages = new QTabWidget;
    // The tabs must be added in the order of the Page enum, because showPage() uses the enum value
    // as the tab index.
    m_pages->addTab(m_children, m_children->setup().title);
    m_pages->addTab(m_staff, m_staff->setup().title);
    m_pages->addTab(m_unknownCards, QStringLiteral("未登记卡"));
    m_pages->addTab(m_fees, QStringLiteral("收费统计"));

    m_status = new StatusPanel(QStringLiteral("状态"));
    auto* refreshButton = new QPushButton(QStringLiteral("刷新"));
    // Push buttons in a dialog are auto-default, so without this Enter pressed in a page could
    // trigger a refresh or, for the other button, close the window.
    refreshButton->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("退出"));
    close->setAutoDefault(false);
    connect(refreshButton, &QPushButton::clicked, this, &TodayWindow::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(refreshButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(&TodayUpdates::of(context.dm), &TodayUpdates::swipesRead, this, &TodayWindow::refresh);
    connect(m_unknownCards, &UnknownCardsPage::cardAssigned, this, [this](const QString& text) {
        // The refresh writes its own status, so the page's message has to be set after it or it
        // would be overwritten at once.
        refresh();
        m_status->setStatus(text);
    });
    // Needs the pages and m_status, so it comes after they are all built.
    refresh();
}

void TodayWindow::showPage(Page page) {
    m_pages->setCurrentIndex(int(page));
}

QString TodayWindow::statusText() const {
    return m_status->status();
}

void TodayWindow::refresh() {
    Database& db = m_context.dm.database();
    // One reading of the clock serves both the day queried and the time shown in the status, so
    // the two cannot fall on different days.
    const QDateTime now = m_context.services.time.now();
    const TodayFigures figures = readToday(db, now.date());
    const UnknownCards unknown = readUnknownCards(db);
    m_children->showAttendance(figures.children);
    m_staff->showAttendance(figures.staff);
    m_unknownCards->showCards(unknown);
    m_fees->showTotals(figures.fees);

    // The unknown cards are read twice, as a seven-day count within the figures and as the full
    // list; either can fail, so the list's error is added separately.
    QStringList errors = figures.errors();
    if (!unknown.error.isEmpty())
        errors << unknown.error;
    m_status->setStatus(
        errors.isEmpty()
            ? QStringLiteral("%1 更新").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            : QStringLiteral("读取失败：") + errors.join(QStringLiteral("；")));
}

} // namespace zlv
