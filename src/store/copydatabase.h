#pragma once

#include "databasetarget.h"

#include <QList>
#include <QString>

namespace zlv {

struct TableCount {
    QString table;
    qint64 rows = 0;
};

struct CopyOutcome {
    QString error;            // empty when the copy is complete
    QList<TableCount> counts; // rows of every table, as found in both databases
};

// Copies every table and row of the program's schema from one database into a new one: a file
// that does not exist yet or an empty server database. The source is read in one transaction;
// the target is written in one, which is kept only when every table holds as many rows as the
// source's. Counters (class, nation, duty, build numbers) go on after the copied ones.
[[nodiscard]] CopyOutcome copyDatabase(const DatabaseTarget& from, const DatabaseTarget& to);

} // namespace zlv
