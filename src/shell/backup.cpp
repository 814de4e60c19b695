/*
 * Writes database backups and plain file copies so that a failure does not damage an existing
 * target. writeBackup builds a partial file beside the target, by SQLite's page copy or by the
 * copy function of the store layer, depending on the dialect, and renames it when complete.
 * writeLoggedBackup adds an entry to the change log after a successful backup. writeFileCopy fills
 * a QSaveFile and leaves the commit to its caller. Failures come back as false with a text in
 * error.
 */
#include "backup.h"

#include "sqlitefile.h"
#include "store/changelog.h"
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/enginefailure.h"
#include "store/programfolder.h"
#include "store/sqldialect.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <sqlite3.h>

namespace zlv {
namespace {

// distinct enough that no file of a user's own is ever taken for one
const QString kPartialSuffix = QStringLiteral(".zlv-partial");

// Clears leftovers of every target in the folder, not just the one about to be written: both
// "x.bak.zlv-partial" and "x.bak.zlv-partial-journal" match.
void removePartialBackups(const QString& folder) {
    const QDir dir(folder);
    // the partial file and its journal; a server's copy builds the partial file under a name
    // of its own first
    for (const QString& name :
         dir.entryList({u'*' + kPartialSuffix, u'*' + kPartialSuffix + u'-' + u'*',
                        u'*' + kPartialSuffix + QStringLiteral(".creating*")},
                       QDir::Files))
        QFile::remove(dir.filePath(name));
}

bool copyDatabase(sqlite3* source, sqlite3* destination, int lockWaitMs, QString* error) {
    // SQLite reports a failed init on the destination connection, so the error text is read from
    // there.
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        *error = QStringLiteral("无法写入备份：%1")
                     .arg(fileFailureText(sqlite3_extended_errcode(destination),
                                          QString::fromUtf8(sqlite3_errmsg(destination))));
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    do {
        // -1 asks for all remaining pages in one step, so a successful copy normally ends the loop
        // with SQLITE_DONE at once. A busy or locked database is tried again every 50 ms until
        // lockWaitMs has passed; with 0 there is a single try.
        rc = sqlite3_backup_step(backup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < lockWaitMs)
            sqlite3_sleep(50);
        else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            break;
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Frees the backup object on success and failure alike, while both connections are still open;
    // rc keeps the result of the last step for the checks below.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        *error = QStringLiteral("数据库一直被其他程序占用，备份已放弃：%1")
                     .arg(QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    if (rc != SQLITE_DONE) {
        *error = QStringLiteral("备份失败：%1")
                     .arg(fileFailureText(rc, QString::fromUtf8(sqlite3_errstr(rc))));
        return false;
    }
    return true;
}

} // namespace

// The time is written with 24 hours and leading zeros, so 9:05:03 in the evening gives "21-05-03"
// and names with the same label sort by age. Two calls within one second with the same label give
// the same name.
QString backupFileName(const ProgramFolder& folder, const QDateTime& time, const QString& label) {
    return folder.file(QStringLiteral("bak\\") +
                       time.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + label +
                       QStringLiteral(".bak"));
}

bool writeBackup(const QString& databaseFile, const QString& target, QString* error,
                 int lockWaitMs) {
    return writeBackup(DatabaseTarget::file(databaseFile), target, error, lockWaitMs);
}

bool writeBackup(const DatabaseTarget& database, const QString& target, QString* error,
                 int lockWaitMs) {
    // Lets the code below write a reason without testing for a null error each time.
    QString ignored;
    QString& reason = error ? *error : ignored;
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        reason = QStringLiteral("备份文件夹不存在：%1").arg(QFileInfo(target).absolutePath());
        return false;
    }
    // Written beside the target and renamed over it, so a failed backup leaves an older file of
    // the same name intact and a replaced file is never half old, half new. A partial file that
    // a killed copy left behind is never taken for a backup and goes with the next one.
    removePartialBackups(QFileInfo(target).absolutePath());
    const QString partial = target + kPartialSuffix;
    bool copied = false;
    // Without page copying the store layer's copyDatabase fills the partial file, which is removed
    // first so that the copy starts from nothing.
    if (!database.dialect().backupCopiesPages()) {
        QFile::remove(partial);
        const CopyOutcome outcome = zlv::copyDatabase(database, DatabaseTarget::file(partial));
        reason =
            outcome.error.isEmpty() ? QString() : QStringLiteral("备份失败：%1").arg(outcome.error);
        copied = outcome.error.isEmpty();
    } else {
        const SqliteConnection source = openSqliteFile(database.fileName, false, &reason);
        // The destination is opened only once the source is, so an unreadable database creates no
        // partial file and its reason is not overwritten.
        const SqliteConnection destination =
            source ? openSqliteFile(partial, true, &reason) : SqliteConnection();
        copied = destination && copyDatabase(source.get(), destination.get(), lockWaitMs, &reason);
    }
    // The rename runs only after a complete copy. When it fails, copied turns false, so the
    // partial file is removed below.
    if (copied && std::rename(QFile::encodeName(partial).constData(),
                              QFile::encodeName(target).constData()) != 0) {
        reason = QStringLiteral("无法写入备份文件：%1").arg(target);
        copied = false;
    }
    if (!copied)
        QFile::remove(partial);
    return copied;
}

// False has two meanings: no backup was written, or the backup is in place but its log entry
// failed. In the second case the file stays, and the text in error says so.
bool writeLoggedBackup(Database& db, const QString& target, QString* error) {
    if (!writeBackup(db.target(), target, error))
        return false;
    const ChangeEntry entry{{},
                            QFileInfo(target).fileName(),
                            ChangeAction::BackedUp,
                            {},
                            QStringLiteral("备份到 ") + target};
    const QString logError = db.changeLog().write(entry);
    if (!logError.isEmpty() && error)
        *error = QStringLiteral("备份已写好，但操作记录没有保存：") + logError;
    return logError.isEmpty();
}

// On success the copy is flushed but not committed: the target file appears or changes only when
// the caller calls commit.
bool writeFileCopy(const QString& source, QSaveFile& copy, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取 %1：%2").arg(source, in.errorString());
        return false;
    }
    if (!copy.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入 %1：%2").arg(copy.fileName(), copy.errorString());
        return false;
    }
    while (!in.atEnd()) {
        // Reads at most 1 MiB at a time, so a large file is never held in memory whole; 2.5 MiB
        // take three rounds.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk before the end means that reading failed; without the break the loop
        // would never finish.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            break;
    }
    if (!in.atEnd() || !copy.flush()) {
        *error = QStringLiteral("复制文件失败：%1")
                     .arg(in.atEnd() ? copy.errorString() : in.errorString());
        // After this a commit can no longer replace the target with the incomplete copy.
        copy.cancelWriting();
        return false;
    }
    return true;
}

} // namespace zlv
