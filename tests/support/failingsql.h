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

} // namespace zlv::test
