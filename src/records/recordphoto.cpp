/*
 * Turns a chosen picture file into JPEG bytes, picking the path by suffix. Failures all give the
 * same empty array, so a caller can't tell an unsupported suffix from an unreadable picture.
 */
#include "recordphoto.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace zlv {
namespace {

// A picture is accepted only if the decoder can read all of it within its allocation limit.
bool decodes(QImageReader& reader) {
    // canRead() does not decode the pixels, so read() has to succeed as well.
    return reader.canRead() && !reader.read().isNull();
}

} // namespace

QByteArray photoFromFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("bmp")) {
        QImageReader reader(fileName, "bmp");
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // A failed write may leave partial bytes in jpeg, so they are dropped.
        return writer.write(image) ? jpeg : QByteArray();
    }
    if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")) {
        QImageReader check(fileName, "jpeg");
        if (!decodes(check))
            return {};
        // The file's own bytes are returned, which avoids compressing the JPEG a second time.
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return {};
}

} // namespace zlv
