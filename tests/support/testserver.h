#pragma once

#include "store/databasetarget.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <type_traits>

namespace zlv {
class Database;
}

namespace zlv::test {

// The PostgreSQL server of the test run: ZLV_TEST_PG holds its connection string (set by
// scripts/pg-test-server.sh, which scripts/test.sh starts). Nothing when the variable is unset.
std::optional<ServerSettings> testServer();

// A new, empty database on the test server under a name of its own, dropped again at the end.
class TempServerDatabase {
public:
    TempServerDatabase();
    ~TempServerDatabase();
    TempServerDatabase(const TempServerDatabase&) = delete;
    TempServerDatabase& operator=(const TempServerDatabase&) = delete;

    // Empty when the database exists; otherwise why not (no server configured included).
    QString problem() const { return m_problem; }
    ServerSettings server() const { return m_server; }
    DatabaseTarget target() const { return DatabaseTarget::onServer(m_server); }

private:
    ServerSettings m_server;
    QString m_problem;
};

// Runs one statement as the test server's user on its administration database (what a database
// cannot do to itself, such as refusing its own connections); empty when it ran, else why not.
QString runAsAdministrator(const ServerSettings& admin, const QString& statement);

// The server process that serves a connection (pg_backend_pid), 0 when it cannot be asked.
qint64 serverBackend(Database& db);

// Waits (up to half a minute) until `count` connections to the server wait for a lock another
// holds: how a test knows a second seat stands at a lock before the first lets go.
[[nodiscard]] bool waitForLockWaiters(const ServerSettings& server, int count = 1);

// Both engines, for INSTANTIATE_TEST_SUITE_P, and their names in the test names.
inline auto bothEngines() {
    return ::testing::Values(Engine::Sqlite, Engine::PostgreSql);
}
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// The engine of a fixture built on `TestBase`: the parameter of a
// `::testing::TestWithParam<Engine>`, otherwise the file.
template <typename TestBase> Engine engineOf() {
    if constexpr (std::is_base_of_v<::testing::WithParamInterface<Engine>, TestBase>)
        return TestBase::GetParam();
    else
        return Engine::Sqlite;
}

// In a SetUp: a server case without ZLV_TEST_PG is skipped with a message saying how to run it;
// with the variable set it never skips, so a server that is not there fails the case.
#define ZLV_SKIP_WITHOUT_TEST_SERVER(engine)                                                       \
    do {                                                                                           \
        if ((engine) == ::zlv::Engine::PostgreSql && !::zlv::test::testServer())                   \
            GTEST_SKIP() << "PostgreSQL case: set ZLV_TEST_PG (eval \"$(bash "                     \
                            "scripts/pg-test-server.sh start)\") to run it";                       \
    } while (false)

// In a SetUp over a TempHome of either engine: skips as above, fails when the server database
// could not be made.
#define ZLV_PREPARE_ENGINE(home)                                                                   \
    do {                                                                                           \
        ZLV_SKIP_WITHOUT_TEST_SERVER((home).engine());                                             \
        ASSERT_TRUE((home).problem().isEmpty()) << (home).problem().toStdString();                 \
    } while (false)

} // namespace zlv::test
