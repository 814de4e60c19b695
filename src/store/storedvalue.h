#pragma once

#include "field.h"

#include <QString>
#include <QVariant>

namespace zlv {

// Values as the engines store them and as the program works with and shows them.

// A stored value read as its field's type: dates as QDateTime, booleans as bool, blobs as
// QByteArray, numbers as numbers (a value that does not read as one stays as stored), empty as
// null.
[[nodiscard]] QVariant fromStored(const QVariant& raw, FieldType type);

// "yyyy-MM-dd HH:mm:ss" with a plausible date: already the stored form, no parsing needed.
[[nodiscard]] bool isStoredDateText(const QString& text);

// The stored form of a value typed into a field; false with a message for a value that does
// not fit the field.
[[nodiscard]] bool toStored(const FieldDef& field, const QVariant& value, QVariant* stored,
                            QString* error);

// The one display form of values used by grids, reports and exports: a date as yyyy-MM-dd,
// followed by the time when it has one; numbers without grouping.
[[nodiscard]] QString displayValue(const QVariant& value);

// The display form of a stored value of a field of the type: a date stored in its text form
// shows as that text (exports and prints show every date of a long listing, and reading each
// into a date to write it out again costs).
[[nodiscard]] QString storedDisplayText(const QVariant& raw, FieldType type);

// Text under which lookups find a value: 3, 3.0 and "3" all read "3".
[[nodiscard]] QString keyText(const QVariant& raw);

// The order of field values wherever rows are sorted by one: empty first, texts in the office's
// text order (pinyin, as the engines' statements order them), numbers and dates by value,
// anything else by its text in the same order. Negative, zero or positive.
[[nodiscard]] int compareFieldValues(const QVariant& a, const QVariant& b);

} // namespace zlv
