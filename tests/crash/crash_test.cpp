// A child process is killed (SIGKILL) at one file change after another of a terminal read, the
// swipe-table rebuild, a backup and the creation of a database; after every kill the files must
// be in a state the program committed, never between two.
#include "crashscenario.h"
#include "shell/backup.h"
#include "store/database.h"
#include "terminals/swipetable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// What one run of the child showed. `changes` is filled only when the child reached its end, since
// a killed child cannot print its count.
struct ChildRun {
    bool killed = false;
    QStringList said; // the lines printed before the end or the kill
    long changes = 0; // file changes of a run to the end
};

// Runs the child to its end, or until the file change numbered `killAt`; with 0 it is not killed.
// The full run supplies the count from which killPoints() picks the later kills. The child flushes
// each step line, so the lines printed before a kill still arrive.
ChildRun runChild(const QStringList& args, long killAt) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZLV_KILL_AT_CHANGE"), QString::number(killAt));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(CRASH_CHILD), args);
    EXPECT_TRUE(child.waitForFinished(60000)) << args.join(u' ').toStdString();
    ChildRun run;
    // QProcess reports death by a signal, SIGKILL included, as CrashExit.
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.said =
        QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (!run.killed) {
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        // The count is taken off the list, so `said` holds only the step lines. mid(8) skips the
        // word and its space: "changes 57" gives 57.
        if (!run.said.isEmpty() && run.said.last().startsWith(QStringLiteral("changes ")))
            run.changes = run.said.takeLast().mid(8).toLong();
    }
    return run;
}

// Every change for short work; for longer work the first and last ones (where files are
// created and committed) and an even spread in between.
QList<long> killPoints(long changes) {
    QList<long> points;
    // Up to 79 changes the step is 1 and each change is a kill point. With 400 changes the step is
    // 10: the points are 1 to 8, then 10, 20 and so on to 390, then 393 to 400, 55 in all.
    const long step = std::max(1L, changes / 40);
    for (long at = 1; at <= changes; ++at)
        if (at <= 8 || at > changes - 8 || at % step == 0)
            points << at;
    return points;
}

void copyFile(const QString& from, const QString& to) {
    // QFile::copy() does not overwrite, so an old target has to go first. Only the main file is
    // copied, so the source database must be closed by then.
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to));
}

// Gives "ok" for a sound database, otherwise the open error, the query error or SQLite's first
// finding, so a failed comparison prints the cause. Opening the file also lets SQLite recover what
// an interrupted transaction left.
QString integrity(const QString& file) {
    Database db;
    if (!db.open(file, QStringLiteral("check")))
        return db.lastError();
    const SqlResult result = db.exec(QStringLiteral("pragma integrity_check"));
    return result.ok ? result.rows.value(0).value(0).toString() : result.error;
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // create() returns an error text, which is empty on success. Each test gets its own
        // pristine file, as the fixture is built anew.
        ASSERT_TRUE(
            Database::create(pristine, crash::kAdministrator, QStringLiteral("pw")).isEmpty());
    }

    // The pick-up swipes of the database file.
    QStringList rowsOf(const QString& file) {
        Database db;
        EXPECT_TRUE(db.open(file, QStringLiteral("rows"))) << db.lastError().toStdString();
        return crash::swipeRows(db);
    }

    // Applies `step` to a copy of `from` in this process and returns the copy's rows.
    template <typename Step>
    QStringList rowsAfter(const QString& from, const QString& copy, Step step) {
        copyFile(from, copy);
        {
            // The block closes the database before its rows are read and before a caller copies
            // the file, so no change is left waiting in a side file.
            Database db;
            EXPECT_TRUE(db.open(copy, QStringLiteral("step")));
            EXPECT_TRUE(step(db));
        }
        return rowsOf(copy);
    }

    QTemporaryDir dir;
    QString pristine = dir.filePath(QStringLiteral("pristine.zvd"));
    QString work = dir.filePath(QStringLiteral("work.zvd"));
};

// SQLite keeps its write-ahead log and shared memory beside the database. A log left by a killed
// child could be applied to the next fresh copy, so all three files go together.
void removeDatabaseFiles(const QString& file) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

TEST_F(CrashTest, AKilledTerminalReadLeavesACommittedStateAndNoSwipeTwice) {
    const QString seeded = dir.filePath(QStringLiteral("seeded.zvd"));
    // The states a kill may leave are worked out first in this process, with the same calls the
    // child makes.
    const QStringList before = rowsAfter(
        pristine, seeded, [](Database& db) { return crash::storeDump(db, crash::seedDump()); });
    const QStringList stored = rowsAfter(
        seeded, work, [](Database& db) { return crash::storeDump(db, crash::terminalDump()); });
    const QStringList rebuilt = rowsAfter(seeded, work, [](Database& db) {
        return crash::storeDump(db, crash::terminalDump()) &&
               removeRepeatedSwipes(db, SwipeTable::pickUp());
    });
    ASSERT_EQ(before.size(), 40);
    // The terminal dump repeats the 40 seed swipes and adds 80 new ones: 40 + 120 = 160 rows
    // stored, and 120 once the repeats are gone.
    ASSERT_EQ(stored.size(), 160); // the seed swipes read again
    ASSERT_EQ(rebuilt.size(), 120);

    removeDatabaseFiles(work);
    copyFile(seeded, work);
    // The run without a kill counts the file changes and shows that the child ends with the same
    // rows as the replay above.
    const ChildRun full = runChild({QStringLiteral("read"), work}, 0);
    ASSERT_EQ(full.said, (QStringList{"committed", "deduplicated"}));
    ASSERT_EQ(rowsOf(work), rebuilt);

    for (const long at : killPoints(full.changes)) {
        SCOPED_TRACE(at);
        removeDatabaseFiles(work);
        copyFile(seeded, work);
        const ChildRun run = runChild({QStringLiteral("read"), work}, at);
        // Fails if the child ended before reaching change `at`, so the work must make about as
        // many file changes in each run as in the full one.
        ASSERT_TRUE(run.killed);
        EXPECT_EQ(integrity(work), QStringLiteral("ok"));
        const QStringList rows = rowsOf(work);
        // Once the child has said "committed", the old rows may not come back. Without that line
        // the new rows are still valid, since a kill can fall after the commit took effect but
        // before the line was printed.
        if (run.said.contains(QStringLiteral("committed")))
            EXPECT_TRUE(rows == stored || rows == rebuilt) << rows.size();
        else
            EXPECT_TRUE(rows == before || rows == stored || rows == rebuilt) << rows.size();
    }
}

TEST_F(CrashTest, AKilledRebuildLeavesTheTableBeforeOrAfterIt) {
    const QString doubled = dir.filePath(QStringLiteral("doubled.zvd"));
    // Both dumps are stored without removing repeats, so the rebuild starts from 160 rows, 40 of
    // them repeated, and should end with 120.
    const QStringList before = rowsAfter(pristine, doubled, [](Database& db) {
        return crash::storeDump(db, crash::seedDump()) &&
               crash::storeDump(db, crash::terminalDump());
    });
    const QStringList rebuilt = rowsAfter(
        doubled, work, [](Database& db) { return removeRepeatedSwipes(db, SwipeTable::pickUp()); });

    removeDatabaseFiles(work);
    copyFile(doubled, work);
    const ChildRun full = runChild({QStringLiteral("rebuild"), work}, 0);
    ASSERT_EQ(full.said, QStringList{"deduplicated"});

    for (const long at : killPoints(full.changes)) {
        SCOPED_TRACE(at);
        removeDatabaseFiles(work);
        copyFile(doubled, work);
        ASSERT_TRUE(runChild({QStringLiteral("rebuild"), work}, at).killed);
        EXPECT_EQ(integrity(work), QStringLiteral("ok"));
        const QStringList rows = rowsOf(work);
        // The rebuild is one step, so any mixture, such as an empty or half-filled table, fails
        // here.
        EXPECT_TRUE(rows == before || rows == rebuilt) << rows.size();
    }
}

TEST_F(CrashTest, AKilledBackupLeavesOnlyCompleteBackups) {
    const QString source = dir.filePath(QStringLiteral("source.zvd"));
    const QStringList rows = rowsAfter(
        pristine, source, [](Database& db) { return crash::storeDump(db, crash::terminalDump()); });
    const QString bak = dir.filePath(QStringLiteral("bak"));
    // Each .bak file present must be sound and hold all the source's rows, whether or not the
    // child announced it. Other files are passed over, as a killed backup may leave some. In
    // return, each announced backup must exist: the line "backup 1" ends in 1 and asks for
    // 2026-03-15-08-00-01.bak.
    auto checkFolder = [&](const QStringList& said) {
        const QStringList files = QDir(bak).entryList(QDir::Files);
        for (const QString& name : files) {
            if (!name.endsWith(QStringLiteral(".bak")))
                continue;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(integrity(QDir(bak).filePath(name)), QStringLiteral("ok"));
            EXPECT_EQ(rowsOf(QDir(bak).filePath(name)), rows);
        }
        for (const QString& line : said)
            EXPECT_TRUE(
                files.contains(QStringLiteral("2026-03-15-08-00-0%1.bak").arg(line.back())));
    };

    QDir(bak).removeRecursively();
    QDir().mkpath(bak);
    const ChildRun full = runChild({QStringLiteral("backup"), source, bak}, 0);
    ASSERT_EQ(full.said.size(), 3);

    for (const long at : killPoints(full.changes)) {
        SCOPED_TRACE(at);
        // Each kill starts with an empty folder, so backups from an earlier round cannot satisfy
        // the check. The source is not copied again, so its soundness is checked after each kill.
        QDir(bak).removeRecursively();
        QDir().mkpath(bak);
        const ChildRun run = runChild({QStringLiteral("backup"), source, bak}, at);
        ASSERT_TRUE(run.killed);
        EXPECT_EQ(integrity(source), QStringLiteral("ok"));
        checkFolder(run.said);
        // the next backup sweeps what the killed one left: the folder holds backups only
        ASSERT_TRUE(writeBackup(source, QDir(bak).filePath(QStringLiteral("next.bak"))));
        // Now covers next.bak as well and shows that the sweep did not take away a finished
        // backup.
        checkFolder(run.said);
        for (const QString& name : QDir(bak).entryList(QDir::Files))
            EXPECT_TRUE(name.endsWith(QStringLiteral(".bak"))) << name.toStdString();
    }
}

TEST_F(CrashTest, AKilledCreationLeavesNoDatabaseOrAWholeOne) {
    const QString created = dir.filePath(QStringLiteral("created.zvd"));
    const ChildRun full = runChild({QStringLiteral("create"), created}, 0);
    ASSERT_EQ(full.said, QStringList{"created"});

    for (const long at : killPoints(full.changes)) {
        SCOPED_TRACE(at);
        // The full run, or the round before, left a database here, and this round must start
        // without one.
        removeDatabaseFiles(created);
        ASSERT_TRUE(runChild({QStringLiteral("create"), created}, at).killed);
        if (QFile::exists(created)) {
            EXPECT_EQ(integrity(created), QStringLiteral("ok"));
            Database db;
            ASSERT_TRUE(db.open(created, QStringLiteral("created")));
            const SqlResult admins =
                db.exec(QStringLiteral("select username from [user] where isadmin = 1"));
            // A file under the final name must already hold its one administrator; tables without
            // that user would be a half-made database.
            EXPECT_EQ(admins.rows, (QList<QVariantList>{{crash::kAdministrator}}));
        } else {
            // what the killed creation left does not stop the next one
            EXPECT_EQ(Database::create(created, crash::kAdministrator, QStringLiteral("pw")),
                      QString());
            EXPECT_EQ(integrity(created), QStringLiteral("ok"));
        }
    }
}

} // namespace
