#pragma once

#include <QString>
#include <optional>

namespace zlv {

class IniFile;
class SqlDialect;

enum class Engine { Sqlite, PostgreSql };

// Where a PostgreSQL database lies. No password: the server's own password file (~/.pgpass) or
// its peer/trust rules authenticate the user.
struct ServerSettings {
    QString host; // a name, an address or a socket folder (starting with '/')
    int port = 5432;
    QString name; // the database
    QString user; // empty: the operating-system user

    friend bool operator==(const ServerSettings&, const ServerSettings&) = default;
};

// The database a connection opens: the SQLite file (the default) or a database on a server.
struct DatabaseTarget {
    Engine engine = Engine::Sqlite;
    QString fileName;
    ServerSettings server;

    static DatabaseTarget file(const QString& fileName) { return {Engine::Sqlite, fileName, {}}; }
    static DatabaseTarget onServer(const ServerSettings& server) {
        return {Engine::PostgreSql, {}, server};
    }
    bool isServer() const { return engine == Engine::PostgreSql; }
    // What differs in the engine that keeps the database.
    const SqlDialect& dialect() const;
    // What the user is told the database is: the file name, or "user@host:port/name".
    QString describe() const;
};

// A server given as a libpq connection string ("host=... port=... dbname=... user=...", values
// optionally in single quotes with '\'' escapes). Nothing when the text holds no "dbname" or a
// keyword this program does not pass on (a password among them: it is never taken on a
// command line).
std::optional<ServerSettings> parseConnectionString(const QString& text);
QString connectionString(const ServerSettings& server);

// A command-line database: a text holding '=' is a server's connection string, anything else a
// file name. Nothing for an unusable connection string.
std::optional<DatabaseTarget> targetFromArgument(const QString& argument);

// The [database] section of the settings file: engine=postgresql with host, port, name and user
// selects a server; anything else leaves the file. Writing no server only sets the engine back
// to the file.
std::optional<ServerSettings> serverFromSettings(const IniFile& settings);
[[nodiscard]] bool writeServerSettings(IniFile& settings,
                                       const std::optional<ServerSettings>& server);

} // namespace zlv
