/*
 * Lists the backup files with what each holds, checks one, and swaps it in for the live database
 * file. A restore prepares everything it can while the database is still open: the check, a copy
 * beside the database and a safety backup. Only then does it close the datasets and the
 * connection, rename the copy into place and open them again. The rename divides the two ways of
 * failing: before it, dropping the copy is enough; after it, the safety backup has to be copied
 * back.
 */
#include "restore.h"

#include "app/services.h"
#include "backup.h"
#include "jet/jetconversion.h"
#include "sqlitefile.h"
#include "store/changelog.h"
#include "store/datamodule.h"
#include "store/enginefailure.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>
#include <tuple>

namespace zlv {
namespace {

// The first column of every row of a fixed statement, as text.
bool firstColumn(sqlite3* db, const char* statement, QStringList* values, QString* error) {
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db, statement, -1, &query, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(query)) == SQLITE_ROW)
            *values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    // A failed prepare leaves the query null, which finalize accepts. Rows read before an error
    // stay in *values, so callers must go by the return value.
    sqlite3_finalize(query);
    if (rc == SQLITE_DONE)
        return true;
    *error = fileFailureText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
}

bool countRows(sqlite3* db, const char* statement, qint64* count) {
    QStringList values;
    QString ignored;
    // A count gives exactly one row; with anything else *count keeps its old value.
    if (!firstColumn(db, statement, &values, &ignored) || values.size() != 1)
        return false;
    *count = values.first().toLongLong();
    return true;
}

BackupSummary summarise(const QFileInfo& file) {
    BackupSummary summary{file.fileName(), file.filePath(), {}, file.size()};
    // The time pattern is 19 characters long, so a label after it does not matter:
    // "2024-03-05-14-30-00-before-restore.bak" is read as 14:30:00 on 5 March 2024.
    summary.madeAt =
        QDateTime::fromString(file.fileName().left(19), QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    if (!summary.madeAt.isValid())
        summary.madeAt = file.lastModified();
    summary.olderFormat = isJetDatabaseFile(file.filePath());
    // SQLite cannot read a Jet file, so its counts stay 0 and readable stays false; olderFormat
    // tells it from a damaged backup.
    if (summary.olderFormat)
        return summary;
    QString ignored;
    const SqliteConnection db = openSqliteImmutable(file.filePath(), &ignored);
    qint64 pickUps = 0;
    qint64 attendances = 0;
    // The chain stops at the first count that fails, so some counts may be filled in while
    // readable is false. Check readable before using them.
    summary.readable = db &&
                       countRows(db.get(), "select count(*) from student", &summary.students) &&
                       countRows(db.get(), "select count(*) from teacherinfo", &summary.staff) &&
                       countRows(db.get(), "select count(*) from cf", &pickUps) &&
                       countRows(db.get(), "select count(*) from teachkq", &attendances);
    summary.swipes = pickUps + attendances;
    return summary;
}

// Every dataset goes before the connection it reads through.
void closeDatabase(DataModule& dm) {
    for (Dataset* ds : dm.datasets())
        ds->close();
    dm.database().close();
}

bool reopenDatabase(DataModule& dm, QString* error) {
    if (!dm.connectDatabase()) {
        *error = dm.lastError();
        return false;
    }
    Dataset* failed = nullptr;
    if (!openDatasets(dm, &failed)) {
        *error = failed->lastError();
        return false;
    }
    return true;
}

// With the program's connection closed, journal files beside the database mean that another
// program still has it open: its journal would be applied to whatever file is renamed there.
bool nobodyElseUses(const QString& databaseFile, QString* error) {
    for (const QString& journal :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(databaseFile + journal)) {
            *error = QStringLiteral("数据库文件正被其他程序使用");
            return false;
        }
    }
    return true;
}

const QString kInterrupted = QStringLiteral("恢复被中断");

} // namespace

QList<BackupSummary> listBackups(const ProgramFolder& folder) {
    const QDir dir(folder.file(QStringLiteral("bak")));
    QList<BackupSummary> backups;
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.bak")}, QDir::Files))
        backups << summarise(file);
    std::sort(backups.begin(), backups.end(), [](const BackupSummary& a, const BackupSummary& b) {
        // The operands are compared with >, which puts the newest first. Equal times fall back to
        // the name, also descending, so the order is fixed: "….bak" comes before
        // "…-before-restore.bak" because '.' sorts after '-'.
        return std::tie(a.madeAt, a.fileName) > std::tie(b.madeAt, b.fileName);
    });
    return backups;
}

// Goes from the general to the particular: the file opens, its pages are sound, its tables are
// this program's. The first check that fails gives the text.
QString backupProblem(const QString& file) {
    QString error;
    const SqliteConnection db = openSqliteImmutable(file, &error);
    if (!db)
        return error;
    QStringList verdict;
    // SQLite reads the file's contents only when a statement runs, so a file that is no database
    // may pass the opening and fail here.
    if (!firstColumn(db.get(), "pragma integrity_check", &verdict, &error))
        return QStringLiteral("备份文件已损坏或不是数据库：%1").arg(error);
    // An intact file gives the single row "ok"; otherwise each row describes a problem, and the
    // first three are enough for the message.
    if (verdict != QStringList{QStringLiteral("ok")})
        return QStringLiteral("备份文件已损坏：%1").arg(verdict.mid(0, 3).join(u'；'));
    QStringList names;
    if (!firstColumn(db.get(), "select lower(name) from sqlite_master where type = 'table'", &names,
                     &error))
        return QStringLiteral("备份文件已损坏或不是数据库：%1").arg(error);
    const QSet<QString> present(names.cbegin(), names.cend());
    // a backup of an earlier version lacks the later tables, which opening it adds
    const QList<TableDef> tables = tablesOfVersion(1);
    QStringList missing;
    for (const TableDef& table : tables)
        if (!present.contains(table.name.toLower()))
            missing << table.name;
    // With none of the tables present it is some other database, and listing them all would not
    // help; with only some missing, they are named.
    if (missing.size() == tables.size())
        return QStringLiteral("不是本系统的备份文件");
    if (!missing.isEmpty())
        return QStringLiteral("不是本系统的备份，缺少数据表：%1").arg(missing.join(u'、'));
    return {};
}

SqliteBackupStore::SqliteBackupStore(DataModule& dm, const TimeSource& time)
    : m_dm(dm)
    , m_time(time) {}

QList<BackupSummary> SqliteBackupStore::backups() const {
    return listBackups(m_dm.programFolder());
}

RestoreResult SqliteBackupStore::restore(const BackupSummary& backup,
                                         const RestoreStepHook& afterStep) {
    RestoreResult result;
    // An empty hook never stops the restore.
    const auto stopsAfter = [&afterStep](RestoreStep step) {
        return afterStep && !afterStep(step);
    };
    const QString databaseFile = m_dm.databaseFileName();

    result.error = backupProblem(backup.path);
    if (!result.error.isEmpty())
        return result;
    if (stopsAfter(RestoreStep::BackupChecked)) {
        result.error = kInterrupted;
        return result;
    }

    // Until commit() the copy is a file of its own beside the database; dropping it removes it.
    QSaveFile copy(databaseFile);
    if (!writeFileCopy(backup.path, copy, &result.error))
        return result;
    if (stopsAfter(RestoreStep::CopyWritten)) {
        result.error = kInterrupted;
        return result;
    }

    const QString safety = backupFileName(m_dm.programFolder(), m_time.now(), kBeforeRestoreLabel);
    if (!writeBackup(databaseFile, safety, &result.error))
        return result;
    // Set only once the file is written, so a path in the result always names a finished backup.
    result.safetyBackup = safety;
    if (stopsAfter(RestoreStep::SafetyBackupWritten)) {
        result.error = kInterrupted;
        return result;
    }

    // The connection must be closed before the rename: an open one would go on working with the
    // file that was replaced.
    closeDatabase(m_dm);
    // Another user of the file, a stop by the hook and a failed rename all leave their reason in
    // result.error, and the block below handles them alike. Without commit() the copy is discarded
    // on return.
    if (nobodyElseUses(databaseFile, &result.error)) {
        if (stopsAfter(RestoreStep::DatabaseClosed))
            result.error = kInterrupted;
        else if (!copy.commit())
            result.error = QStringLiteral("无法替换数据库文件：%1").arg(copy.errorString());
    }
    if (!result.error.isEmpty()) {
        // the file was never touched: the same database is opened again
        QString reopenError;
        if (!reopenDatabase(m_dm, &reopenError))
            result.error += QStringLiteral("\r重新打开数据库失败：%1").arg(reopenError);
        return result;
    }

    // The order of the conditions is the order of the steps. A stop by the hook on either side of
    // the reopening, or a failed reopening, falls through to putting the old database back.
    if (!stopsAfter(RestoreStep::DatabaseReplaced) && reopenDatabase(m_dm, &result.error) &&
        !stopsAfter(RestoreStep::DatabaseReopened)) {
        result.restored = true;
        result.error.clear();
        // the restored database tells who put it back, from which backup; its own entries
        // are those of the backup's time
        const ChangeEntry entry{
            {},
            backup.fileName,
            ChangeAction::Restored,
            {},
            QStringLiteral("从 %1 恢复，恢复前的数据库备份为 %2").arg(backup.path, safety)};
        // The restored database is already in place and open here, so a failed log entry leaves
        // restored true and only fills in error.
        if (const QString error = m_dm.database().changeLog().write(entry); !error.isEmpty())
            result.error = QStringLiteral("数据已恢复，但操作记录没有保存：") + error;
        return result;
    }
    // Only a failed reopening has set a reason; a stop by the hook has not.
    if (result.error.isEmpty())
        result.error = kInterrupted;

    // The database before the restore is put back from the safety backup, the same way.
    closeDatabase(m_dm);
    // All is closed again first, because the connection may be open on the restored file even when
    // a dataset failed to open.
    QSaveFile original(databaseFile);
    QString putBackError;
    if (!writeFileCopy(safety, original, &putBackError) || !original.commit()) {
        result.databaseIntact = false;
        // A failed copy explains itself in putBackError; if that is empty, the rename failed and
        // the reason is in the save file.
        result.error += QStringLiteral("\r原数据库无法放回：%1")
                            .arg(putBackError.isEmpty() ? original.errorString() : putBackError);
    }
    QString reopenError;
    // Tried even when the old database could not be put back, so that the program has a connection
    // to whichever file is in place.
    if (!reopenDatabase(m_dm, &reopenError))
        result.error += QStringLiteral("\r重新打开数据库失败：%1").arg(reopenError);
    return result;
}

} // namespace zlv
