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

} // namespace zlv::test
