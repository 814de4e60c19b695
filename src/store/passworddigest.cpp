/*
 * Makes the stored form of a password and checks beforehand that it can be stored.
 */
#include "passworddigest.h"

#include "gbk.h"

#include <QCryptographicHash>

namespace zlv {

QString passwordDigest(const QString& password) {
    // Suffix and encoding are part of the stored form; changing either leaves existing digests
    // unmatched.
    const QByteArray digest =
        QCryptographicHash::hash(toGbk(password + QStringLiteral("tuq")), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString passwordProblem(const QString& password) {
    if (password.isEmpty())
        return QStringLiteral("密码不能为空！");
    if (!fitsGbk(password))
        return QStringLiteral("密码中含有无法保存的字符，请换用其他字符！");
    return {};
}

} // namespace zlv
