/*
 * Finds the test server through the environment and gives tests databases of their own on it,
 * along with small probes of its processes and locks. Creating and dropping run over short-lived
 * administration connections, since a database cannot be dropped from within itself.
 */
#include "testserver.h"

#include "store/database.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace zlv::test {

// Runs one statement as the test server's user on its administration database.
QString runAsAdministrator(const ServerSettings& admin, const QString& statement) {
    // Qt registers connections by name for the whole process; a fresh UUID keeps nested or
    // parallel calls apart.
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        // The handle and the query must be gone before removeDatabase(), which otherwise finds the
        // connection still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setDatabaseName(admin.name);
        db.setUserName(admin.user);
        if (!db.open())
            error = db.lastError().text();
        else if (QSqlQuery query(db); !query.exec(statement))
            error = query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

qint64 serverBackend(Database& db) {
    // value(0) on an empty result gives default values, so a failed query ends as 0.
    return db.exec(QStringLiteral("select pg_backend_pid()")).rows.value(0).value(0).toLongLong();
}

std::optional<ServerSettings> testServer() {
    const QString text = qEnvironmentVariable("ZLV_TEST_PG");
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<ServerSettings> server = parseConnectionString(text);
    if (!server)
        qFatal("ZLV_TEST_PG is no usable connection string: %s", qPrintable(text));
    return server;
}

TempServerDatabase::TempServerDatabase() {
    const std::optional<ServerSettings> admin = testServer();
    if (!admin) {
        m_problem = QStringLiteral("ZLV_TEST_PG is not set");
        return;
    }
    m_server = *admin;
    // "zlv_" and 16 hex digits, in lower case because PostgreSQL folds the unquoted name in the
    // statements below.
    m_server.name =
        QStringLiteral("zlv_") + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
    m_problem = runAsAdministrator(*admin, QStringLiteral("create database %1").arg(m_server.name));
}

// An empty m_problem means the creation ran, so a database that was not made here is not dropped.
// "force" ends connections a test left open.
TempServerDatabase::~TempServerDatabase() {
    // a tidy-up: a database it cannot drop goes with the test server's folder
    if (const std::optional<ServerSettings> admin = testServer(); admin && m_problem.isEmpty())
        std::ignore = runAsAdministrator(
            *admin, QStringLiteral("drop database if exists %1 with (force)").arg(m_server.name));
}

bool waitForLockWaiters(const ServerSettings& server, int count) {
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool reached = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.name);
        db.setUserName(server.user);
        if (db.open()) {
            QSqlQuery query(db);
            // Asks about every 20 ms for up to 30 s; a failed query counts as not reached and is
            // tried again.
            for (QDeadlineTimer deadline(30000); !reached && !deadline.hasExpired();) {
                reached =
                    query.exec(QStringLiteral(
                        "select count(*) from pg_locks where not granted and database = "
                        "(select oid from pg_database where datname = current_database())")) &&
                    query.next() && query.value(0).toInt() >= count;
                if (!reached)
                    QThread::msleep(20);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return reached;
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "File" : "Server";
}

} // namespace zlv::test
