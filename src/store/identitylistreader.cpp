#include "identitylistreader.h"

#include "database.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QUuid>
#include <QWaitCondition>
#include <atomic>

namespace zlv {

struct IdentityListReader::Shared {
    std::atomic_bool stopped = false;
    QMutex mutex;
    QWaitCondition ended;
    bool finished = false;
    std::optional<QList<qint64>> ids;
};

namespace {

std::optional<QList<qint64>> readIdentities(const DatabaseTarget& target, const QString& statement,
                                            const QVariantList& values,
                                            const std::atomic_bool& stopped) {
    if (stopped)
        return std::nullopt;
    Database db;
    if (!db.open(target, QStringLiteral("identities-") + QUuid::createUuid().toString()))
        return std::nullopt;
    QSqlQuery query(db.handle());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return std::nullopt;
    for (const QVariant& value : values)
        query.addBindValue(toStoredValue(value));
    if (!query.exec())
        return std::nullopt;
    QList<qint64> ids;
    while (!stopped && query.next())
        ids << query.value(0).toLongLong();
    if (stopped || query.lastError().isValid())
        return std::nullopt;
    return ids;
}

} // namespace

IdentityListReader::IdentityListReader(const DatabaseTarget& target, const QString& statement,
                                       const QVariantList& values)
    : m_shared(std::make_shared<Shared>()) {
    QThreadPool::globalInstance()->start([shared = m_shared, target, statement, values] {
        std::optional<QList<qint64>> ids =
            readIdentities(target, statement, values, shared->stopped);
        const QMutexLocker lock(&shared->mutex);
        shared->ids = std::move(ids);
        shared->finished = true;
        shared->ended.wakeAll();
    });
}

IdentityListReader::~IdentityListReader() {
    m_shared->stopped = true;
}

bool IdentityListReader::isFinished() const {
    const QMutexLocker lock(&m_shared->mutex);
    return m_shared->finished;
}

std::optional<QList<qint64>> IdentityListReader::take(bool wait) {
    QMutexLocker lock(&m_shared->mutex);
    while (wait && !m_shared->finished)
        m_shared->ended.wait(&m_shared->mutex);
    return m_shared->finished ? std::exchange(m_shared->ids, std::nullopt) : std::nullopt;
}

} // namespace zlv
