#pragma once

#include <QByteArray>
#include <QString>

namespace zlv {

// The stored form of a chosen photo file: a bitmap (".bmp", any case) is converted to JPEG at
// the codec's default quality, a ".jpg" or ".jpeg" file is kept as it is, and anything else,
// or a file that does not read as a picture of its kind within the image allocation limit,
// gives an empty picture.
QByteArray photoFromFile(const QString& fileName);

} // namespace zlv
