#pragma once

#include <QByteArray>
#include <QStringList>

namespace zlv {
class Database;
}

// The work the crash child does and the test replays to know which states may be on disk.
namespace crash {

inline const QString kAdministrator = QStringLiteral("boss");

// A terminal's dump as it comes off the line: swipes of two terminals, the first blocks the
// same as the swipes of seedDump(), as when a terminal is read twice without being erased.
QByteArray terminalDump();
QByteArray seedDump();

// Stores the swipes of a dump as a terminal read does: decoded block by block, written in one
// transaction and committed.
bool storeDump(zlv::Database& db, const QByteArray& dump);

// Every row of the pick-up swipe table as "date|time|card|terminal", sorted.
QStringList swipeRows(zlv::Database& db);

} // namespace crash
