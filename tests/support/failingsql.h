#pragma once

#include <QString>

namespace zlv {
class Database;
}

namespace zlv::test {

// From now on, every statement of this connection that compares texts ignoring letter case
// (`equalsIgnoringCase`: the uniqueness checks of records, accounts and category lists) fails
// with `message`, as a query that meets a locked table or a lost connection does; other reads
// and every write go on as before. On the file the engine's upper() is replaced for this
// connection; on a server a failing public.upper(text) is put before pg_catalog's.
[[nodiscard]] bool failCaseInsensitiveComparisons(Database& db, const QString& message);

// From now on the database refuses every row written into `table`, whichever connection writes
// it, with `message` (no "%" or "'"), as a full disk or a refused write does: a trigger on the
// file, a trigger and its function on a server. allowInserts takes it away again.
[[nodiscard]] bool refuseInserts(Database& db, const QString& table, const QString& message);
[[nodiscard]] bool allowInserts(Database& db, const QString& table);
// The same for every change of a stored row.
[[nodiscard]] bool refuseUpdates(Database& db, const QString& table, const QString& message);
[[nodiscard]] bool allowUpdates(Database& db, const QString& table);

} // namespace zlv::test
