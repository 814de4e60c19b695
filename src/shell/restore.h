#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace zlv {

class DataModule;
class ProgramFolder;
class TimeSource;

// One backup as the restore window lists it. What it holds is read from the backup itself.
struct BackupSummary {
    QString fileName; // as the backup folder lists it
    QString path;
    QDateTime madeAt; // the time in its name; the file's last change for a name without one
    qint64 bytes = 0;
    bool readable = false; // the counts below could be read
    qint64 students = 0;
    qint64 staff = 0;
    qint64 swipes = 0; // pick-up and attendance swipes together
    // A copy of the earlier Windows program's database: converted before it is restored.
    bool olderFormat = false;
};

// The steps of a restore, in their order. A test may stop a restore after any of them.
enum class RestoreStep {
    BackupChecked,       // the backup is intact and holds the program's tables
    CopyWritten,         // the backup is copied beside the database file, not yet in its place
    SafetyBackupWritten, // the current database is saved as "…-before-restore"
    DatabaseClosed,      // every shared dataset and the connection are closed
    DatabaseReplaced,    // the copy is renamed over the database file
    DatabaseReopened,    // the connection and every shared dataset are open on the restored file
};
// Called after each step; false stops the restore there as if the step had failed.
using RestoreStepHook = std::function<bool(RestoreStep)>;

struct RestoreResult {
    bool restored = false;
    QString error;        // why the backup was not restored
    QString safetyBackup; // where the database before the restore was saved, once it was
    // False only when a failure after the replacement could not put the database back: it is
    // then only in the safety backup.
    bool databaseIntact = true;
};

// Where the database's backups are kept and how one is put back. The SQLite file store keeps
// them in bak/; a database server keeps its own and restores them by its own means, behind the
// same two calls.
class BackupStore {
public:
    virtual ~BackupStore() = default;
    // Every backup, newest first.
    virtual QList<BackupSummary> backups() const = 0;
    // Puts the backup in place of the current database, or leaves the database as it was.
    [[nodiscard]] virtual RestoreResult restore(const BackupSummary& backup,
                                                const RestoreStepHook& afterStep = {}) = 0;
};

// The backups of a database file: the *.bak files of bak/.
class SqliteBackupStore final : public BackupStore {
public:
    SqliteBackupStore(DataModule& dm, const TimeSource& time);

    QList<BackupSummary> backups() const override;
    // Checks the backup (integrity and the program's tables), copies it beside the database
    // file, saves the current database with writeBackup as "…-before-restore", closes the
    // connection, renames the copy over the database file and opens the connection and every
    // shared dataset again. A failure before the rename leaves the file untouched; after it, the
    // safety backup is put back the same way.
    [[nodiscard]] RestoreResult restore(const BackupSummary& backup,
                                        const RestoreStepHook& afterStep = {}) override;

private:
    DataModule& m_dm;
    const TimeSource& m_time;
};

// The label of the backup taken before a restore.
inline const QString kBeforeRestoreLabel = QStringLiteral("-before-restore");

// The backups in the backup folder, newest first, each summarised from the file.
QList<BackupSummary> listBackups(const ProgramFolder& folder);

// Why a file cannot be restored (damaged, or not a database of this program); empty when it
// can. Reads the file without changing it.
QString backupProblem(const QString& file);

} // namespace zlv
