#pragma once

#include <QString>

namespace zlv {

// Typed keys (record and card numbers, login names) and search texts are used without leading
// and trailing blanks and control characters (anything up to the blank): a stray NUL must not
// match every row. Other white space stays.
QString trimmedKey(const QString& text);

// Why a text cannot be stored, or an empty string when it can. Both engines must give back what
// they were given: a server's text ends at a NUL, and half of a surrogate pair (a character
// outside the basic plane cut in two) comes back from the file as another character. So a text
// holds no control characters other than tab, line feed and carriage return (a memo's lines),
// and every surrogate is part of a pair.
[[nodiscard]] QString unstorableTextProblem(const QString& text);

// Search texts are at most this many characters: the file's engine gives up on a long pattern
// ("LIKE or GLOB pattern too complex"), and no column is searched for more.
inline constexpr int kSearchTextLimit = 200;

// Why a typed search text is not searched for, or an empty string when it may be: longer than
// kSearchTextLimit characters, or holding characters the store cannot take (a search text is
// bound like a stored one).
[[nodiscard]] QString searchTextProblem(const QString& text);

} // namespace zlv
