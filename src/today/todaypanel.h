#pragma once

#include <QDate>
#include <QFrame>

class QLabel;

namespace zlv {

struct AppContext;
class PresenceChart;

// The day at a glance beside the navigation page: children and staff still here, cards no child
// holds seen in the last seven days, the day's and month's fees, and the children per class as
// bars. It reads again after every terminal read, whenever the main window becomes active (a
// window that changed fees or children has just closed) and on "刷新"; "详细情况..." opens the
// day's window.
class TodayPanel : public QFrame {
    Q_OBJECT
public:
    explicit TodayPanel(AppContext& context, QWidget* parent = nullptr);

    void refresh();
    void openDetails();
    // Reads again once the day has changed (checked every minute): the panel shows the new day
    // after midnight even while nobody touches the program.
    void followTheClock();

    QLabel* dateLabel() const { return m_date; }
    QLabel* childrenLabel() const { return m_children; }
    QLabel* staffLabel() const { return m_staff; }
    QLabel* unknownCardsLabel() const { return m_unknownCards; }
    QLabel* feesLabel() const { return m_fees; }
    PresenceChart* chart() const { return m_chart; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppContext& m_context;
    QDate m_shownDay;
    QLabel* m_date;
    QLabel* m_children;
    QLabel* m_staff;
    QLabel* m_unknownCards;
    QLabel* m_fees;
    PresenceChart* m_chart;
};

} // namespace zlv
