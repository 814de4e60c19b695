/*
 * Shows a narrow summary of one day, with each text and the chart filled by refresh() from a
 * single readToday() call. The constructor only builds the widgets and connects the triggers; the
 * first read comes with the first show event. The relay's signal, the button, window activation,
 * the minute timer and the return from the details window all end in refresh(), which rereads
 * everything and remembers the day it showed.
 */
#include "todaypanel.h"

#include "app/appcontext.h"
#include "feespage.h"
#include "presencechart.h"
#include "store/datamodule.h"
#include "todayreads.h"
#include "todayupdates.h"
#include "todaywindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zlv {
namespace {

QLabel* line(QVBoxLayout* layout, const QString& name) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setAccessibleName(name);
    layout->addWidget(label);
    return label;
}

// Gives for instance "幼儿：已到 12，已接走 5，在园 7"; the last two numbers add up to the first, as
// countByGroup() puts each arrived person in one of them.
QString attendanceText(const QString& who, const DayAttendance& attendance, const QString& gone,
                       const QString& here) {
    // The counts are still zero after a failed read, so they must not be shown as if nobody had
    // come.
    if (!attendance.error.isEmpty())
        return who + QStringLiteral("：读取失败");
    const GroupCount& total = attendance.total;
    return QStringLiteral("%1：已到 %2，%3 %4，%5 %6")
        .arg(who)
        .arg(total.arrived)
        .arg(gone)
        .arg(total.gone)
        .arg(here)
        .arg(total.here);
}

} // namespace

TodayPanel::TodayPanel(AppContext& context, QWidget* parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("TodayPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(280);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("今日概况"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    layout->addWidget(title);
    m_date = line(layout, QStringLiteral("日期"));
    m_children = line(layout, QStringLiteral("幼儿"));
    m_staff = line(layout, QStringLiteral("教工"));
    m_unknownCards = line(layout, QStringLiteral("未登记卡"));
    m_fees = line(layout, QStringLiteral("收费"));
    m_chart = new PresenceChart(QStringLiteral("在园"), QStringLiteral("已接走"));
    m_chart->setAccessibleName(QStringLiteral("各班在园人数"));
    layout->addWidget(m_chart);
    layout->addStretch();

    auto* refreshButton = new QPushButton(QStringLiteral("刷新"));
    auto* details = new QPushButton(QStringLiteral("详细情况..."));
    connect(refreshButton, &QPushButton::clicked, this, &TodayPanel::refresh);
    connect(details, &QPushButton::clicked, this, &TodayPanel::openDetails);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refreshButton);
    buttons->addWidget(details);
    layout->addLayout(buttons);

    connect(&TodayUpdates::of(context.dm), &TodayUpdates::swipesRead, this, &TodayPanel::refresh);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TodayPanel::followTheClock);
    clock->start(context.services.time.interval(60 * 1000));
}

// With 2024-05-31 on show, the first tick on 2024-06-01 reads again and refresh() stores the new
// day, so later ticks that day do nothing. A hidden panel is skipped because showEvent() reads
// anyway.
void TodayPanel::followTheClock() {
    if (isVisible() && m_context.services.time.now().date() != m_shownDay)
        refresh();
}

void TodayPanel::refresh() {
    // Taken once, so that the label, the figures and m_shownDay speak of the same day even when
    // midnight passes during the reads.
    const QDate day = m_context.services.time.now().date();
    m_shownDay = day;
    const TodayFigures figures = readToday(m_context.dm.database(), day);
    m_date->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    m_children->setText(attendanceText(QStringLiteral("幼儿"), figures.children,
                                       QStringLiteral("已接走"), QStringLiteral("在园")));
    m_staff->setText(attendanceText(QStringLiteral("教工"), figures.staff, QStringLiteral("已离开"),
                                    QStringLiteral("在岗")));
    // A count of 0 is a valid answer and is shown as such; only an empty optional means that the
    // read failed.
    m_unknownCards->setText(
        figures.unknownCardsThisWeek
            ? QStringLiteral("近七天未登记卡：%1 张").arg(*figures.unknownCardsThisWeek)
            : QStringLiteral("近七天未登记卡：读取失败"));
    m_fees->setText(figures.fees.error.isEmpty()
                        ? QStringLiteral("今日收费：%1 元\n本月收费：%2 元")
                              .arg(amountText(figures.fees.day), amountText(figures.fees.month))
                        : QStringLiteral("收费：读取失败"));
    // After a failed read the list is empty, so the bars of an earlier read do not stay beside the
    // error text.
    m_chart->setCounts(figures.children.groups);
    setToolTip(figures.errors().join(u'\n')); // the engine's reasons, when a read failed
}

void TodayPanel::openDetails() {
    // On the stack, so the window is gone when this method returns; the one opened from a terminal
    // window is on the heap and deletes itself.
    TodayWindow window(m_context, this);
    m_context.services.modals.exec(window);
    refresh(); // a card may have been given to a child
}

void TodayPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    refresh();
}

void TodayPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; isActiveWindow()
    // lets only the gain cause a read.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        refresh();
}

} // namespace zlv
