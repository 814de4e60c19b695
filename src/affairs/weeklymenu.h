#pragma once

#include <QString>
#include <QStringList>

namespace zlv {

// The meals of a menu day, in the order of the grid's columns.
enum class MenuMeal { Snack, Lunch, Supper };

// The column of a dish: "b", "l" or "s" and the weekday from 1 (Monday) to 5 (Friday).
QString menuDishField(MenuMeal meal, int weekday);
// "星期一" to "星期五".
const QStringList& menuDayNames();
// The corner caption of the grid of days by meals.
QString menuCornerCaption();

} // namespace zlv
