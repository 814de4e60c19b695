#pragma once

#include <QDate>
#include <QStringView>

namespace zlv {

// How far a date typed into a date box has got: a keystroke that makes it Invalid is refused,
// an Intermediate text may still become a date, an Acceptable one is a real calendar date.
// Accepted forms: yyyy-MM-dd (also yyyy-M-d), yyyy/M/d and yyyyMMdd; an empty text is
// Acceptable and means "no date".
enum class DateInputState { Invalid, Intermediate, Acceptable };

[[nodiscard]] DateInputState dateInputState(QStringView text);

// The date a complete text stands for; an invalid QDate for an empty, partial or impossible one.
[[nodiscard]] QDate parseTypedDate(QStringView text);

// Where the pop-up calendar opens: on the box's date, or, for an empty box, the given number of
// years before today (a birth date lies a few years back, a payment today).
[[nodiscard]] QDate calendarOpeningDate(QDate value, QDate today, int yearsBack);

} // namespace zlv
