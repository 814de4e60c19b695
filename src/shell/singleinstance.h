#pragma once

#include <QString>

namespace zlv {

// One running copy per computer, whoever runs it: an advisory lock on a file in the machine-wide
// temporary folder. The system releases the lock when the process ends, crashed or not, so a
// lock file left behind never blocks a start; the file itself stays, readable by every user.
class SingleInstance {
public:
    // `name` tells programs apart; tests pass names of their own.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another living process, of any user, holds the lock.
    bool isFirst() const { return m_first; }
    // The lock file of this name.
    static QString lockFileName(const QString& name);

private:
    int m_fd = -1;
    bool m_first = false;
};

} // namespace zlv
