/*
 * Converts field values between three forms: as stored, as the typed values the program works
 * with, and as display text. fromStored() and toStored() are the two directions, both led by the
 * FieldType; storedDisplayText() goes through fromStored() to displayValue(), with a shortcut for
 * dates already in stored form. Reading hands back dates and numbers it cannot convert, while
 * writing refuses them with a message. keyText() and compareFieldValues() give lookups and sorting
 * a common view of values.
 */
#include "storedvalue.h"

#include "database.h"
#include "sqldialect.h"
#include "textorder.h"

#include <QDateTime>

namespace zlv {
namespace {

const QString kStoredDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

QVariant fromStored(const QVariant& raw, FieldType type) {
    if (raw.isNull())
        return {};
    switch (type) {
    case FieldType::Date: {
        const QString text = raw.toString();
        QDateTime dt = QDateTime::fromString(text, kStoredDateFormat);
        // A bare date such as "2024-03-01" fails the full format and is read as midnight of that
        // day. Text that is no date at all comes back raw instead of being lost.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        return dt.isValid() ? QVariant(dt) : raw;
    }
    case FieldType::Boolean:
        return raw.toLongLong() != 0;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qlonglong v = raw.toLongLong(&ok);
        return ok ? QVariant(int(v)) : raw;
    }
    case FieldType::Float: {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        return ok ? QVariant(v) : raw;
    }
    case FieldType::Blob:
        return raw.toByteArray();
    case FieldType::Text:
    case FieldType::Memo:
        return raw.toString();
    case FieldType::Any:
        break;
    }
    return raw;
}

bool isStoredDateText(const QString& text) {
    static const QLatin1String shape("dddd-dd-dd dd:dd:dd");
    if (text.size() != shape.size())
        return false;
    for (int i = 0; i < shape.size(); ++i) {
        const QChar c = text.at(i);
        if (shape.at(i) == u'd' ? !c.isDigit() : c != shape.at(i))
            return false;
    }
    // The offsets follow the shape above. "2024-02-30 08:00:00" has the right shape but is turned
    // down below, as February has no 30th.
    const int month = QStringView(text).mid(5, 2).toInt();
    const int day = QStringView(text).mid(8, 2).toInt();
    const int hour = QStringView(text).mid(11, 2).toInt();
    const int minute = QStringView(text).mid(14, 2).toInt();
    const int second = QStringView(text).mid(17, 2).toInt();
    return QDate::isValid(QStringView(text).left(4).toInt(), month, day) && hour < 24 &&
           minute < 60 && second < 60;
}

bool toStored(const FieldDef& field, const QVariant& value, QVariant* stored, QString* error) {
    // Blank text empties a number, date or other non-text field to null, but in a Text or Memo
    // field it is kept as text.
    const bool blankText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    if (value.isNull() ||
        (blankText && field.type != FieldType::Text && field.type != FieldType::Memo)) {
        *stored = QVariant();
        return true;
    }
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = value.toString();
        // A length of 0 means no limit. The count is in UTF-16 units, so a character beyond U+FFFF
        // takes two.
        if (field.length > 0 && text.size() > field.length) {
            *error = QStringLiteral("“%1”最多 %2 个字符").arg(field.name).arg(field.length);
            return false;
        }
        *stored = text;
        return true;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float: {
        bool ok = false;
        // Whole-number types are read as a double as well and cut towards zero, so "3.7" is stored
        // as 3 in an Integer field.
        const double v = value.toDouble(&ok);
        if (!ok) {
            *error = QStringLiteral("“%1”不是有效的数值").arg(value.toString());
            return false;
        }
        *stored = field.type == FieldType::Float ? QVariant(v) : QVariant(qlonglong(v));
        return true;
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QString) {
            // Text in the stored form is taken as it is; other text has to pass
            // normaliseDateConstant(), where an empty result means refusal.
            if (isStoredDateText(value.toString())) {
                *stored = value;
                return true;
            }
            const QString normal = normaliseDateConstant(value.toString());
            if (normal.isEmpty()) {
                *error = QStringLiteral("“%1”不是有效的日期").arg(value.toString());
                return false;
            }
            *stored = normal;
            return true;
        }
        *stored = toStoredValue(value);
        return true;
    }
    case FieldType::Boolean:
        *stored = value.toBool() ? 1 : 0;
        return true;
    case FieldType::Blob:
        *stored = value.toByteArray();
        return true;
    case FieldType::Any:
        break;
    }
    *stored = toStoredValue(value);
    return true;
}

QString storedDisplayText(const QVariant& raw, FieldType type) {
    if (type == FieldType::Date && raw.typeId() == QMetaType::QString &&
        isStoredDateText(raw.toString())) {
        const QString text = raw.toString();
        return text.endsWith(QLatin1String(" 00:00:00")) ? text.left(10) : text;
    }
    return displayValue(fromStored(raw, type));
}

QString keyText(const QVariant& raw) {
    if (raw.typeId() == QMetaType::Double) {
        // A whole double is written as an integer, to match the same key held as an integer or as
        // text; 2.5 falls through to toString().
        const double d = raw.toDouble();
        if (d == double(qlonglong(d)))
            return QString::number(qlonglong(d));
    }
    return raw.toString();
}

int compareFieldValues(const QVariant& a, const QVariant& b) {
    // Two nulls are equal; a null against a value gives -1 when it is on the left and 1 when it is
    // on the right.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull()) == 0 ? 0 : (a.isNull() ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        // the office's text order, without the general comparison's look-ups
        return compareTexts(*static_cast<const QString*>(a.constData()),
                            *static_cast<const QString*>(b.constData()));
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    // Reached when the two values have no order between them as they are; their texts decide.
    return compareTexts(a.toString(), b.toString());
}

QString displayValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 shows as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

} // namespace zlv
