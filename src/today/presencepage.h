#pragma once

#include "todayreads.h"

#include <QWidget>

class QAbstractItemView;
class QCheckBox;
class QHeaderView;
class QTableWidget;
class QTreeWidget;

namespace zlv {

// The few short columns of a table or list share out its width, none narrower than the widest
// heading or content, so that they fill the view instead of sitting in its corner. Again after
// each filling.
void spreadColumns(QAbstractItemView& view, QHeaderView& header);

class PresenceChart;

// What sets the children's page apart from the staff's.
struct PresencePageSetup {
    QString title;
    CardHolders holders;
    QString personHeading; // "幼儿", "教工"
    QString numberHeading; // "学号", "教工编号"
    QString hereText;      // "在园", "在岗"
    QString goneText;      // "已接走", "已离开"
    QString onlyHereText;  // the option that hides those already gone

    static PresencePageSetup children();
    static PresencePageSetup staff();
};

// The day's attendance of one kind of card holder: counts per group with their bar chart, and
// the people per group with their arrival, their last swipe and whether they are still here.
class PresencePage : public QWidget {
    Q_OBJECT
public:
    explicit PresencePage(PresencePageSetup setup, QWidget* parent = nullptr);

    const PresencePageSetup& setup() const { return m_setup; }
    void showAttendance(const DayAttendance& attendance);

    QTableWidget* counts() const { return m_counts; }
    PresenceChart* chart() const { return m_chart; }
    QTreeWidget* people() const { return m_people; }
    QCheckBox* onlyHere() const { return m_onlyHere; }

private:
    void showPeople();
    QString stateText(Presence state) const;

    PresencePageSetup m_setup;
    DayAttendance m_attendance;
    QTableWidget* m_counts;
    PresenceChart* m_chart;
    QCheckBox* m_onlyHere;
    QTreeWidget* m_people;
};

} // namespace zlv
