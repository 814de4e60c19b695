#include "passworddigest.h"

#include "gbk.h"

#include <QCryptographicHash>

namespace zlv {

QString passwordDigest(const QString& password) {
    const QByteArray digest =
        QCryptographicHash::hash(toGbk(password + QStringLiteral("tuq")), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

} // namespace zlv
