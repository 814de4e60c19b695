#pragma once

#include <QString>
#include <memory>

struct sqlite3;

namespace zlv {

// A connection of its own to a database file, for copying files and reading backups beside the
// data module's connection.
struct CloseSqliteConnection {
    void operator()(sqlite3* db) const;
};
using SqliteConnection = std::unique_ptr<sqlite3, CloseSqliteConnection>;

// Opens an existing file for reading and writing (never creates it) or, with `create`, a new
// one. Null with the reason in *error.
SqliteConnection openSqliteFile(const QString& file, bool create, QString* error);

// Opens a file that nothing changes while it is read (a backup): read-only, without locks and
// without leaving journal files beside it, whatever journal mode the file was written in.
SqliteConnection openSqliteImmutable(const QString& file, QString* error);

} // namespace zlv
