/*
 * Supplies the field names and captions for a menu of five days with three meals each.
 */
#include "weeklymenu.h"

namespace zlv {

// The meal's value picks the prefix: value 1 with weekday 3 gives "l3".
QString menuDishField(MenuMeal meal, int weekday) {
    static const char* const prefixes[] = {"b", "l", "s"};
    return QString::fromLatin1(prefixes[int(meal)]) + QString::number(weekday);
}

const QStringList& menuDayNames() {
    static const QStringList names{QStringLiteral("星期一"), QStringLiteral("星期二"),
                                   QStringLiteral("星期三"), QStringLiteral("星期四"),
                                   QStringLiteral("星期五")};
    return names;
}

QString menuCornerCaption() {
    return QStringLiteral("星期\\餐次");
}

} // namespace zlv
