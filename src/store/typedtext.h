#pragma once

#include <QString>

namespace zlv {

// Typed keys (record and card numbers, login names) and search texts are used without leading
// and trailing blanks and control characters (anything up to the blank): a stray NUL must not
// match every row. Other white space stays.
QString trimmedKey(const QString& text);

} // namespace zlv
