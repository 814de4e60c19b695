#pragma once

#include "databasetarget.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace zlv {

// The identities of every row of a statement, in the statement's order, read on a connection of
// its own in a worker thread: a long listing shows its first page at once while the place of
// every one of its rows is found behind it (over a million joined rows that takes seconds).
class IdentityListReader {
public:
    // `statement` is translated for the target's engine and selects one column, the identity.
    IdentityListReader(const DatabaseTarget& target, const QString& statement,
                       const QVariantList& values);
    // Stops the read without waiting for it.
    ~IdentityListReader();
    IdentityListReader(const IdentityListReader&) = delete;
    IdentityListReader& operator=(const IdentityListReader&) = delete;

    [[nodiscard]] bool isFinished() const;
    // The identities once the read has ended (waiting for its end when asked to); nothing while
    // it goes on and when it failed.
    [[nodiscard]] std::optional<QList<qint64>> take(bool wait);

    struct Shared; // between the reader and its worker

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace zlv
