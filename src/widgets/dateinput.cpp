#include "dateinput.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace zlv {
namespace {

bool allDigits(QStringView part) {
    return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
}

// Year, month and day as typed so far; a part may be missing or still short.
struct DateParts {
    QStringView year;
    QStringView month;
    QStringView day;
    bool separated = false;
    bool dayStarted = false; // a separator follows the month
};

// Splits the text into its parts, or nothing when its shape already rules out every form.
std::optional<DateParts> splitDate(QStringView text) {
    const qsizetype dash = text.indexOf(u'-');
    const qsizetype slash = text.indexOf(u'/');
    if (dash < 0 && slash < 0) {
        if (text.size() > 8 || !allDigits(text))
            return std::nullopt;
        return DateParts{text.left(4), text.size() > 4 ? text.mid(4, 2) : QStringView(),
                         text.size() > 6 ? text.mid(6) : QStringView(), false, text.size() > 6};
    }
    if (dash >= 0 && slash >= 0)
        return std::nullopt; // one kind of separator per date
    const QList<QStringView> parts = text.split(dash >= 0 ? u'-' : u'/');
    if (parts.size() > 3 || parts[0].size() != 4 || !allDigits(parts[0]))
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() > 2 || !allDigits(parts[i]))
            return std::nullopt;
    // a separator may only follow a started month
    if (parts.size() == 3 && parts[1].isEmpty())
        return std::nullopt;
    return DateParts{parts[0], parts.value(1), parts.value(2), true, parts.size() == 3};
}

bool yearPossible(QStringView year) {
    return year.isEmpty() || year[0] != u'0';
}

} // namespace

DateInputState dateInputState(QStringView text) {
    if (text.isEmpty())
        return DateInputState::Acceptable;
    const std::optional<DateParts> parts = splitDate(text);
    if (!parts || !yearPossible(parts->year))
        return DateInputState::Invalid;
    if (parseTypedDate(text).isValid())
        return DateInputState::Acceptable;

    const QStringView month = parts->month;
    const QStringView day = parts->day;
    // unseparated digits: the month and day are two digits each
    if (!parts->separated) {
        if (month.size() == 1 && month[0] > u'1')
            return DateInputState::Invalid;
        if (month.size() == 2 && (month.toInt() < 1 || month.toInt() > 12))
            return DateInputState::Invalid;
        if (day.size() == 1 && day[0] > u'3')
            return DateInputState::Invalid;
        return day.size() == 2 ? DateInputState::Invalid : DateInputState::Intermediate;
    }
    if (!month.isEmpty() && month.toInt() > 12)
        return DateInputState::Invalid;
    if ((month.size() == 2 || parts->dayStarted) && month.toInt() < 1)
        return DateInputState::Invalid;
    // a complete day that made no date ("00", "30" in February) stays wrong whatever follows
    if (!day.isEmpty() && day != u"0")
        return DateInputState::Invalid;
    return DateInputState::Intermediate;
}

QDate parseTypedDate(QStringView text) {
    const std::optional<DateParts> parts = splitDate(text);
    if (!parts || parts->year.size() != 4 || !yearPossible(parts->year) || parts->day.isEmpty())
        return {};
    if (!parts->separated && parts->day.size() != 2)
        return {};
    return QDate(parts->year.toInt(), parts->month.toInt(), parts->day.toInt());
}

QDate calendarOpeningDate(QDate value, QDate today, int yearsBack) {
    return value.isValid() ? value : today.addYears(-yearsBack);
}

} // namespace zlv
