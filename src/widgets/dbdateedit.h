#pragma once

#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace zlv {

class DbFieldLink;
class Dataset;

// A date box bound to a date field that can be empty. Dates are typed as yyyy-MM-dd, yyyy/M/d or
// yyyyMMdd (a keystroke that cannot lead to a date is refused), picked from a pop-up calendar
// (the button at the right, F4 or Alt+Down), and Delete empties the box and the field.
class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    DbDateEdit(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }

    bool isEmpty() const { return text().isEmpty(); }
    // The date on show; an invalid date while the box is empty or half typed.
    QDate date() const;
    // Shows the date and writes it into the field (an invalid date empties both).
    void setDate(QDate date);
    // An empty box opens its calendar this many years before today (a birth date: a few).
    void setEmptyCalendarYearsBack(int years) { m_emptyYearsBack = years; }

    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void writeText(const QString& text);

    DbFieldLink* m_link;
    QFrame* m_popup;
    QCalendarWidget* m_calendar;
    int m_emptyYearsBack = 0;
};

} // namespace zlv
