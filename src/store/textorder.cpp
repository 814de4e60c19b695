/*
 * Gives SQLite the program's Chinese text order and Unicode letter case. TextOrder compares with a
 * Chinese collator and breaks ties by code point; compareTexts() uses it within the program and
 * installTextOrder() registers it with the engine, so both sort alike. The collation and the upper
 * and lower functions belong to one connection, so each new connection needs its own
 * installTextOrder() call.
 */
#include "textorder.h"

#include "sqlitehandle.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace zlv {
namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

// UTF-8 byte order, which is the server's tie-break: UTF-16 units alone would put a character
// beyond U+FFFF before U+E000..U+FFFF.
int compareCodePoints(QStringView a, QStringView b) {
    // U+1F600 is D83D DE00 in UTF-16 and would sort before U+E000; as a whole code point it sorts
    // after.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    const auto order = std::lexicographical_compare_three_way(left.begin(), left.end(),
                                                              right.begin(), right.end());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QStringView utf16Text(const void* text, int bytes) {
    return {static_cast<const QChar*>(text), bytes / qsizetype(sizeof(QChar))};
}

int collate(void* order, int leftBytes, const void* left, int rightBytes, const void* right) {
    return static_cast<const TextOrder*>(order)->compare(utf16Text(left, leftBytes),
                                                         utf16Text(right, rightBytes));
}

void forgetOrder(void* order) {
    delete static_cast<TextOrder*>(order);
}

enum class LetterCase { Upper, Lower };

// upper(x)/lower(x) as the engine's own: null stays null, a number reads as its text.
template <LetterCase Case>
void changeCase(sqlite3_context* context, int, sqlite3_value** arguments) {
    sqlite3_value* value = arguments[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Text first, then the byte count: asking for the text may convert the value, and the count
    // has to be that of the converted form.
    const void* text = sqlite3_value_text16(value);
    const QString original = utf16Text(text, sqlite3_value_bytes16(value)).toString();
    const QString changed = Case == LetterCase::Upper ? original.toUpper() : original.toLower();
    // SQLITE_TRANSIENT makes the engine copy the text, as `changed` is gone when this function
    // returns.
    sqlite3_result_text16(context, changed.utf16(), int(changed.size() * sizeof(QChar)),
                          SQLITE_TRANSIENT);
}

} // namespace

TextOrder::TextOrder()
    : m_collator(QLocale(QLocale::Chinese, QLocale::China)) {}

int TextOrder::compare(QStringView a, QStringView b) const {
    if (a == b)
        return 0;
    if (const int order = m_collator.compare(a, b); order != 0)
        return sign(order);
    // The collator can call two different texts equal; the tie-break still gives them a fixed
    // order.
    return compareCodePoints(a, b);
}

int compareTexts(QStringView a, QStringView b) {
    // Each thread builds its own order at its first comparison and keeps it, so the collator is
    // not shared between threads.
    thread_local const TextOrder order;
    return order.compare(a, b);
}

bool installTextOrder(const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return false;
    // the engine owns the order once it took it; a refusal leaves it to us
    auto order = std::make_unique<TextOrder>();
    if (sqlite3_create_collation_v2(handle, kFileTextCollation, SQLITE_UTF16, order.get(), collate,
                                    forgetOrder) != SQLITE_OK)
        return false;
    // From here on the engine calls forgetOrder() to delete it, when the connection closes or the
    // collation is replaced.
    order.release();
    constexpr int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // These take the place of the engine's one-argument built-ins, which by default change ASCII
    // letters alone. If either is refused the result is false, though the collation is already in
    // place.
    return sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr,
                                      changeCase<LetterCase::Upper>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr,
                                      changeCase<LetterCase::Lower>, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

} // namespace zlv
