#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zlv {

class Database;

// One change of the schema: brings a database of the version before to `version`, changing its
// tables and moving its rows, inside the transaction of the upgrade. Empty on success, the
// engine's message otherwise.
struct SchemaStep {
    int version;
    std::function<QString(Database&)> apply;
};

// The program's steps, in order. Version 1 is the schema as first numbered, which schema.cpp
// creates; a change of the schema is one more step here (besides the change in schema.cpp, which
// makes new databases at the last version), and old databases take it when they are opened.
const QList<SchemaStep>& schemaSteps();

// The version a database of this program has: the last step's, 1 without steps.
[[nodiscard]] int schemaVersionAfter(const QList<SchemaStep>& steps = schemaSteps());

// The version number a database holds: 0 when it has none (a database from before the numbers);
// nothing when it cannot be read, with the engine's message in *error.
[[nodiscard]] std::optional<int> storedSchemaVersion(Database& db, QString* error);

// Stores `version` as the database's number (inside the caller's transaction, if any).
[[nodiscard]] QString writeSchemaVersion(Database& db, int version);

// Brings an open database to the steps' last version, all steps in one transaction: a database
// without a number is taken for version 1 once its tables prove to be that version's. A
// database newer than the program is refused and left as it is. Empty on success; otherwise the
// office's words for why the database cannot be used.
[[nodiscard]] QString upgradeSchema(Database& db, const QList<SchemaStep>& steps = schemaSteps());

// Why a database newer than the program is refused.
QString newerSchemaText();

} // namespace zlv
