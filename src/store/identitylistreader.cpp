#include "identitylistreader.h"

#include "database.h"
#include "serverhandle.h"
#include "sqlitehandle.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QUuid>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <thread>

namespace zlv {

struct IdentityListReader::Shared {
    std::atomic_bool stopped = false;
    QMutex mutex;
    QWaitCondition ended;
    bool finished = false;
    std::optional<QList<qint64>> ids;
    std::function<void()> interrupt; // ends the engine's work on the statement, while it runs
};

namespace {

// Lets another thread end the statement running on the connection: the engine stops at once
// rather than at the end of a read of a million rows nobody wants any more.
class Interruption {
public:
    Interruption(IdentityListReader::Shared& shared, const QSqlDatabase& db)
        : m_shared(shared) {
        if (sqlite3* file = sqliteHandle(db)) {
            set([file] { sqlite3_interrupt(file); });
        } else if (pg_conn* server = serverHandle(db)) {
            // a cancel is a connection of its own to the server: it is sent from a thread of
            // its own, so that closing a listing does not wait for it
            std::shared_ptr<PGcancel> cancel(PQgetCancel(server), PQfreeCancel);
            set([cancel] {
                std::thread([cancel] {
                    char error[256];
                    std::ignore = PQcancel(cancel.get(), error, sizeof error);
                }).detach();
            });
        }
    }
    ~Interruption() { set({}); }
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

private:
    void set(std::function<void()> interrupt) {
        const QMutexLocker lock(&m_shared.mutex);
        m_shared.interrupt = std::move(interrupt);
    }
    IdentityListReader::Shared& m_shared;
};

std::optional<QList<qint64>> readIdentities(IdentityListReader::Shared& shared,
                                            const DatabaseTarget& target, const QString& statement,
                                            const QVariantList& values) {
    const std::atomic_bool& stopped = shared.stopped;
    if (stopped)
        return std::nullopt;
    Database db;
    if (!db.open(target, QStringLiteral("identities-") + QUuid::createUuid().toString()))
        return std::nullopt;
    const Interruption interruption(shared, db.handle());
    if (stopped)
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
        std::optional<QList<qint64>> ids = readIdentities(*shared, target, statement, values);
        const QMutexLocker lock(&shared->mutex);
        shared->ids = std::move(ids);
        shared->finished = true;
        shared->ended.wakeAll();
    });
}

IdentityListReader::~IdentityListReader() {
    m_shared->stopped = true;
    const QMutexLocker lock(&m_shared->mutex);
    if (m_shared->interrupt)
        m_shared->interrupt();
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
