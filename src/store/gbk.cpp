#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zlv {

QByteArray toGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

bool fitsGbk(const QString& text) {
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // an encoder without replacement would be better; the round trip tells the same
    return !encoder.hasError() && fromGbk(bytes) == text;
}

QString fromGbk(const QByteArray& bytes) {
    // The decoder drops a lead byte left at the very end instead of replacing it; a line end
    // after the text makes it report that broken last character like any other.
    QStringDecoder decoder("GBK");
    QString text = decoder.decode(bytes + '\n');
    text.chop(1);
    return text;
}

} // namespace zlv
