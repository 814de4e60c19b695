#pragma once

#include <QStringList>
#include <QVariantList>

namespace zlv {
class Database;
}

namespace zlv::test {

// The rows of a statement, each row's values joined with '|'; a failing statement is a test
// failure.
QStringList sqlRows(Database& db, const QString& sql, const QVariantList& values = {});

// Runs a fixture's write; a failing statement is a test failure that names the statement and
// the engine's message, so a test never goes on over data it did not get. Returns whether the
// statement ran (a fixture may stop early on false; dropping it is fine, the failure is
// recorded).
bool execOrFail(Database& db, const QString& sql, const QVariantList& values = {});

} // namespace zlv::test
