#pragma once

#include "store/databasetarget.h"

#include <QDateTime>
#include <QString>

class QSaveFile;

namespace zlv {

class Database;
class ProgramFolder;

// The backup file for a moment: bak/yyyy-MM-dd-hh-mm-ss.bak in the program folder, or with a
// label after the time (bak/yyyy-MM-dd-hh-mm-ss-before-restore.bak). Two backups of one kind
// within one second share the name; the later replaces the earlier.
QString backupFileName(const ProgramFolder& folder, const QDateTime& time,
                       const QString& label = {});

// Writes a complete, consistent copy of the database file to `target`, replacing a file of
// that name, while the program keeps using the database: SQLite's online backup from a
// connection of its own, so every committed change is in the copy and no pending one is.
// The target's folder must exist; it is never created. While another program holds the
// database locked the copy waits, at most `lockWaitMs`; then it gives up. False with the reason
// in *error, in Chinese with the engine's detail after it. The folder only ever holds complete
// backups under their final names: the copy is written to a partial file first, and partial
// files left by a copy that was killed are removed.
[[nodiscard]] bool writeBackup(const QString& databaseFile, const QString& target,
                               QString* error = nullptr, int lockWaitMs = 30000);
// The same for either store: a server database is copied, every table in one transaction, into
// a database file of the program's own form, which the restore window lists like any backup and
// `zlv --copy-database` puts back on a server.
[[nodiscard]] bool writeBackup(const DatabaseTarget& database, const QString& target,
                               QString* error = nullptr, int lockWaitMs = 30000);

// The office's backup of the database `db` uses (writeBackup), entered in its change log.
[[nodiscard]] bool writeLoggedBackup(Database& db, const QString& target, QString* error = nullptr);

// Copies the file `source` byte for byte into `copy`, which the caller then commits (or drops,
// which removes it). False with the reason in *error; the copy is then cancelled.
[[nodiscard]] bool writeFileCopy(const QString& source, QSaveFile& copy, QString* error);

} // namespace zlv
