#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace zlv {
namespace {

QString lockFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

QString SingleInstance::lockFileName(const QString& name) {
    // the name may hold any characters; the file name holds only its digest
    const QByteArray digest =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return lockFolder() + QStringLiteral("/zlv-") + QString::fromLatin1(digest) +
           QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name) {
    m_lock = std::make_unique<QLockFile>(lockFileName(name));
    // never stale by age: only a dead owner frees the lock
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

} // namespace zlv
