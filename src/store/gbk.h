#pragma once

#include <QByteArray>
#include <QString>

namespace zlv {

// Every text file of the program (settings, phrase lists) is GBK on disk and Unicode in memory.
// Bytes that are not valid GBK decode to the replacement character; the rest of the text is kept.
QByteArray toGbk(const QString& text);
// False when the text has characters GBK cannot hold (they would be written as '?').
bool fitsGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

} // namespace zlv
