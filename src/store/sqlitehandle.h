#pragma once

class QSqlDatabase;
struct sqlite3;

namespace zlv {

// The engine's own handle behind a connection of Qt's SQLite driver, or null for another driver
// or a connection not open.
[[nodiscard]] sqlite3* sqliteHandle(const QSqlDatabase& db);

} // namespace zlv
