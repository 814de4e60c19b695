// Listing and restoring backups against plain SQLite and plain file copies in the same run.
#include "app/services.h"
#include "shell/backup.h"
#include "shell/restore.h"
#include "store/datamodule.h"
#include "support/demodata.h"
#include "support/stopwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <tuple>

using namespace zlv;
using namespace zlv::bench;

namespace {

// The label of the listing figure says "10 backups" in words and has to follow a change here.
constexpr int kBackups = 10;

// What the listing reads of one backup, with a plain read-only connection.
void plainCounts(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The four statements mirror the four counts of the listing, each run to its end on one
    // connection per file.
    for (const char* sql : {"select count(*) from student", "select count(*) from teacherinfo",
                            "select count(*) from cf", "select count(*) from teachkq"})
        plainSelectAll(db, sql);
    sqlite3_close(db);
}

void plainIntegrityCheck(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    plainSelectAll(db, "pragma integrity_check");
    sqlite3_close(db);
}

// The datasets are opened only if the connection succeeds. main() uses this for its own start and
// again as the last piece of the plain restore.
bool reopen(DataModule& dm) {
    return dm.connectDatabase() && openDatasets(dm);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString path = benchProgramFolder(argc, argv, scratch.path(), DemoSize{});
    if (path.isEmpty())
        return 1;
    const ProgramFolder folder(path);
    QDir bak(folder.file(QStringLiteral("bak")));
    bak.removeRecursively(); // a kept folder starts without the backups of earlier runs
    // removeRecursively() deletes the folder itself too, so it has to be made again before a
    // backup can be written there.
    bak.mkpath(QStringLiteral("."));

    DataModule dm(folder);
    if (!reopen(dm))
        return 1;
    const QDateTime first(QDate(2026, 1, 5), QTime(8, 0));
    // Times one second apart, 08:00:00 to 08:00:09, give each backup a moment of its own to be
    // named after.
    for (int i = 0; i < kBackups; ++i)
        if (!writeBackup(dm.databaseFileName(), backupFileName(folder, first.addSecs(i))))
            return 1;
    // entryList() sorts by name, so taking the last entry as the newest below relies on names that
    // sort in order of time.
    const QStringList files = bak.entryList({QStringLiteral("*.bak")}, QDir::Files);

    // Only the time matters here; the list itself is thrown away.
    const double listOurs = bestOf(3, [&] { std::ignore = listBackups(folder); });
    const double listPlain = bestOf(3, [&] {
        for (const QString& file : files)
            plainCounts(bak.filePath(file));
    });
    std::printf("  (each backup %.0f MB)\n",
                double(QFileInfo(bak.filePath(files.first())).size()) / 1e6);
    printRatio("list 10 backups with their counts (1,000,000 swipes)", listOurs, listPlain, 1.5);

    const QString newest = bak.filePath(files.last());
    const double checkOurs = bestOf(3, [&] { std::ignore = backupProblem(newest); });
    const double checkPlain = bestOf(3, [&] { plainIntegrityCheck(newest); });
    printRatio("check one backup before restoring it", checkOurs, checkPlain, 1.2);

    // Restoring is checking, two copies of the file, and what a login does: opening every
    // shared dataset again. The plain figure does those pieces one after another.
    TimeSource time;
    SqliteBackupStore store(dm, time);
    // first() needs a list that is not empty, which the backups written above provide.
    const BackupSummary chosen = store.backups().first();
    bool restored = false;
    // Restoring replaces the live database, so it is run once, and its outcome is carried out of
    // the timed part to be checked below.
    const double restoreOurs = bestOf(1, [&] { restored = store.restore(chosen).restored; });
    const double restorePlain = bestOf(1, [&] {
        plainIntegrityCheck(chosen.path);
        const QString copy = folder.file(QStringLiteral("data\\plain-copy"));
        // An existing target would make QFile::copy fail at once and the plain time too short.
        QFile::remove(copy);
        QFile::copy(chosen.path, copy);
        QFile::remove(copy);
        // Stands for the second of the two copies, this one taken from the live database.
        std::ignore = writeBackup(dm.databaseFileName(), folder.file(QStringLiteral("bak\\plain")));
        std::ignore = reopen(dm);
    });
    // A restore that failed has no meaningful time, so the program ends without printing a ratio.
    if (!restored)
        return 1;
    printRatio("restore a backup and reopen every dataset", restoreOurs, restorePlain, 1.3);
    return 0;
}
