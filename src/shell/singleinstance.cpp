#include "singleinstance.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zlv {
namespace {

// The same folder for every user: TMPDIR and the runtime folder may be per user.
const QString kLockFolder = QStringLiteral("/tmp");

// Opens the lock file read-only, creating it readable by everyone when missing. A read-only
// descriptor is enough for flock(), and opening without O_CREAT first works on another user's
// file even where the kernel refuses O_CREAT on it in a sticky folder (protected_regular).
int openLockFile(const QByteArray& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0444);
        if (fd >= 0) {
            ::fchmod(fd, 0444); // whatever the umask
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // another process created it in between: open that one
    }
    return -1;
}

} // namespace

QString SingleInstance::lockFileName(const QString& name) {
    // the name may hold any characters; the file name holds only its digest
    const QByteArray digest =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return kLockFolder + QStringLiteral("/zlv-") + QString::fromLatin1(digest) +
           QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name)
    : m_fd(openLockFile(QFile::encodeName(lockFileName(name)))) {
    // A lock file that cannot be opened at all (a foreign file of that name) must not keep
    // every user from working: the copy then runs unguarded.
    m_first = m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

} // namespace zlv
