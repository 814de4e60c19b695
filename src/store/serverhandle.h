#pragma once

class QSqlDatabase;
struct pg_conn;

namespace zlv {

// The client library's connection behind a connection of Qt's PostgreSQL driver, or null for
// another driver or a connection not open.
[[nodiscard]] pg_conn* serverHandle(const QSqlDatabase& db);

} // namespace zlv
