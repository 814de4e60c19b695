#pragma once

#include <QString>
#include <optional>

namespace zlv {

class Database;

// The lowest number from `start` on that the column does not hold yet, whatever order the rows
// come back in (so the rows {1, 5, 2, 3} give 4 on both engines). Reads through a connection of its
// own to `databaseFile`, so it sees only stored rows. Table and column are fixed names chosen by
// the caller, never user input. Empty on failure, with the engine's message in *error.
std::optional<int> nextFreeNumber(const QString& databaseFile, const QString& table,
                                  const QString& column, int start, QString* error = nullptr);
// The same for the database `db` is connected to: a file through a connection of its own, a
// server database through `db` itself, inside the caller's transaction (whose table lock makes
// the read see every stored row).
std::optional<int> nextFreeNumber(Database& db, const QString& table, const QString& column,
                                  int start, QString* error = nullptr);

} // namespace zlv
