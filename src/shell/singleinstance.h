#pragma once

#include <QLockFile>
#include <memory>

namespace zlv {

// One running copy per user session: a lock file in the runtime folder that the system
// releases when the process ends, crashed or not (a stale lock of a dead process is taken over).
class SingleInstance {
public:
    // `name` tells programs apart; tests pass names of their own.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();

    // False when another living process holds the lock.
    bool isFirst() const { return m_first; }
    // The lock file of this name.
    static QString lockFileName(const QString& name);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};

} // namespace zlv
