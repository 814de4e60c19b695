#pragma once

#include <QDateTime>
#include <QWidget>

class QLabel;
class QTextBrowser;
class QTimer;

namespace zlv {

class TimeSource;

// The bottom strip of the main window: the "Z L V" label, the clock with the weekday, and the
// browser buttons home, back, forward, refresh and stop.
class MainStrip : public QWidget {
    Q_OBJECT
public:
    MainStrip(const TimeSource& time, QTextBrowser* browser, QWidget* parent = nullptr);

    // "yyyy-mm-dd hh:mm:ss" on a 24-hour clock, and "今天是" with the weekday.
    static QString clockText(const QDateTime& time);
    static QString weekdayText(const QDate& date);

    QLabel* clockLabel() const { return m_clock; }
    QLabel* weekdayLabel() const { return m_weekday; }
    // Empties the clock until it next ticks.
    void clearClock();
    void tick();

Q_SIGNALS:
    void homeRequested();

private:
    const TimeSource& m_time;
    QLabel* m_clock;
    QLabel* m_weekday;
    QTimer* m_timer;
};

} // namespace zlv
