/*
 * Fills one row with a title, a clock and the browser buttons. A repeating timer calls tick(),
 * which reads the time source and writes both labels through the static text functions. Back,
 * forward and refresh act directly on the browser passed in, while home only emits homeRequested,
 * so the receiver decides which page to show. The time source is held by reference and must
 * outlive the strip.
 */
#include "mainstrip.h"

#include "app/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

namespace zlv {
namespace {

// The button shows no text, so the name serves both as its tooltip and as the name a screen reader
// announces.
QToolButton* browserButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

} // namespace

MainStrip::MainStrip(const TimeSource& time, QTextBrowser* browser, QWidget* parent)
    : QWidget(parent)
    , m_time(time)
    , m_clock(new QLabel(this))
    , m_weekday(new QLabel(this))
    , m_timer(new QTimer(this)) {
    auto* mark = new QLabel(QStringLiteral("Z L V  "), this);
    mark->setCursor(Qt::PointingHandCursor);
    m_clock->setAccessibleName(QStringLiteral("日期时间"));
    m_weekday->setAccessibleName(QStringLiteral("星期"));
    // The width is measured from a text one character longer than the clock's 19, so the weekday
    // beside it keeps its place while the clock is empty.
    m_clock->setMinimumWidth(
        m_clock->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00 ")));

    auto* home = browserButton(this, QStyle::SP_DirHomeIcon, QStringLiteral("主页"));
    auto* back = browserButton(this, QStyle::SP_ArrowBack, QStringLiteral("后退"));
    auto* forward = browserButton(this, QStyle::SP_ArrowForward, QStringLiteral("前进"));
    auto* refresh = browserButton(this, QStyle::SP_BrowserReload, QStringLiteral("刷新"));
    auto* stop = browserButton(this, QStyle::SP_BrowserStop, QStringLiteral("停止"));
    connect(home, &QToolButton::clicked, this, &MainStrip::homeRequested);
    connect(back, &QToolButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser, &QTextBrowser::forward);
    connect(refresh, &QToolButton::clicked, browser, &QTextBrowser::reload);
    // "stop" has nothing to do: local pages load at once, so there is never a load to stop

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(mark);
    layout->addWidget(m_clock);
    layout->addWidget(m_weekday);
    layout->addStretch();
    for (QToolButton* button : {home, back, forward, refresh, stop})
        layout->addWidget(button);

    connect(m_timer, &QTimer::timeout, this, &MainStrip::tick);
    // Both labels stay empty until the first timeout, since the constructor does not call tick().
    m_timer->start(time.interval(1000));
}

QString MainStrip::clockText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString MainStrip::weekdayText(const QDate& date) {
    static const QStringList names = {QStringLiteral("星期天"), QStringLiteral("星期一"),
                                      QStringLiteral("星期二"), QStringLiteral("星期三"),
                                      QStringLiteral("星期四"), QStringLiteral("星期五"),
                                      QStringLiteral("星期六")};
    // dayOfWeek() counts from Monday as 1 to Sunday as 7; the remainder turns 7 into 0, the first
    // name, and leaves Wednesday at 3.
    return QStringLiteral("今天是") + names.value(date.dayOfWeek() % 7);
}

void MainStrip::clearClock() {
    m_clock->clear();
    m_weekday->clear();
}

void MainStrip::tick() {
    // Both texts come from one reading, so date and weekday agree even when midnight passes
    // between the two calls.
    const QDateTime now = m_time.now();
    m_clock->setText(clockText(now));
    m_weekday->setText(weekdayText(now.date()));
}

} // namespace zlv
