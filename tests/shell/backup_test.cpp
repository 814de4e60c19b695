/*
 * These tests run backups through writeBackup and through runBackupCommand, then judge them by
 * what lies in the bak folder and by opening the result as a database of its own. They pin the
 * file name to a fixed moment, and cover which rows get into the copy, what a missing folder or a
 * locked database leads to, and which messages and change log rows the command leaves. The last
 * test does the same against a PostgreSQL server, whose backup must be readable as a file like the
 * others.
 */
#include "shell/backup.h"
#include "shell/restore.h"
#include "shell/shellcommands.h"
#include "shellfixture.h"
#include "store/database.h"
#include "support/sqlrows.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Month, day of the hour and second include one-digit values, so the zero padding of the name is
// tested: 1, 5 and 9 must come out as 01, 05 and 09.
const QDateTime kMoment(QDate(2024, 1, 31), QTime(17, 5, 9));

// Gives bare file names, not paths. A missing folder also gives an empty list, so a test about the
// folder itself has to check its existence separately.
QStringList backupFolder(const test::TempHome& home) {
    return QDir(home.path(QStringLiteral("bak"))).entryList(QDir::Files);
}

// Returns -1 when the file does not open, which keeps a broken copy apart from a good one with an
// empty table (0). The connection name is the same on each call; copy is local, so it is gone
// before the next call uses the name again.
int nationRows(const QString& file) {
    Database copy;
    if (!copy.open(file, QStringLiteral("backupcheck")))
        return -1;
    return int(copy.exec(QStringLiteral("select pid from nation")).rows.size());
}

} // namespace

TEST(Backup, IsNamedAfterItsSecondAndReplacesTheBackupOfTheSameSecond) {
    test::ShellFixture f;
    const QString target = backupFileName(f.dm->programFolder(), kMoment);
    EXPECT_EQ(target, f.home.path(QStringLiteral("bak/2024-01-31-17-05-09.bak")));

    // This first backup is taken while nation is still empty. The row is inserted afterwards, so
    // the count of 1 at the end can only come from the second backup having replaced the first.
    ASSERT_TRUE(writeBackup(f.dm->databaseFileName(), target));
    test::execOrFail(f.dm->database(),
                     QStringLiteral("insert into nation (pid, nation) values (?, ?)"),
                     {1, QStringLiteral("汉族")});
    QString error;
    ASSERT_TRUE(writeBackup(f.dm->databaseFileName(), target, &error)) << error.toStdString();
    // Comparing the whole list also rules out a second file or a leftover temporary one beside the
    // backup.
    EXPECT_EQ(backupFolder(f.home), QStringList{QStringLiteral("2024-01-31-17-05-09.bak")});
    EXPECT_EQ(nationRows(target), 1);
}

TEST(Backup, HoldsEveryCommittedRowAndNoPendingOne) {
    test::ShellFixture f;
    test::execOrFail(f.dm->database(),
                     QStringLiteral("insert into nation (pid, nation) values (?, ?)"),
                     {1, QStringLiteral("汉族")});
    Database other;
    ASSERT_TRUE(other.open(f.dm->databaseFileName(), QStringLiteral("other")));
    // The scope stays open until the test ends, so row 2 is uncommitted on a second connection
    // during the whole backup. The backup has to succeed regardless and hold row 1 alone.
    TransactionScope pending(other);
    ASSERT_TRUE(pending.isActive());
    ASSERT_TRUE(other
                    .exec(QStringLiteral("insert into nation (pid, nation) values (?, ?)"),
                          {2, QStringLiteral("回族")})
                    .ok);

    const QString target = backupFileName(f.dm->programFolder(), kMoment);
    QString error;
    ASSERT_TRUE(writeBackup(f.dm->databaseFileName(), target, &error)) << error.toStdString();
    EXPECT_EQ(nationRows(target), 1);
    EXPECT_EQ(nationRows(target), 1) << "the copy opens again as a database";
}

TEST(Backup, NeedsTheBakFolderAndNeverCreatesIt) {
    test::ShellFixture f;
    ASSERT_TRUE(QDir(f.home.path(QStringLiteral("bak"))).removeRecursively());
    QString error;
    EXPECT_FALSE(writeBackup(f.dm->databaseFileName(),
                             backupFileName(f.dm->programFolder(), kMoment), &error));
    // A refusal must come with a reason, since callers show this text to the user.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.home.path(QStringLiteral("bak"))));
}

TEST(Backup, GivesUpWhileAnotherProgramKeepsTheDatabaseLocked) {
    test::TempHome home;
    {
        // another program holding the database for itself
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        // A plain Qt connection plays the foreign program, on a bare TempHome and without the
        // shell fixture. An exclusive lock can only be had while no other connection is using the
        // file.
        other.setDatabaseName(home.databaseFile());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // In SQLite's WAL mode "begin exclusive" alone still lets readers in; the exclusive
        // locking mode shuts them out as well. Together they block the backup whatever journal
        // mode the file has.
        ASSERT_TRUE(q.exec(QStringLiteral("pragma locking_mode = exclusive")));
        ASSERT_TRUE(q.exec(QStringLiteral("begin exclusive")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into nation (pid, nation) values (9, 'x')")));
        QString error;
        const QString target = backupFileName(home.folder(), kMoment);
        EXPECT_FALSE(writeBackup(home.databaseFile(), target, &error, 300));
        EXPECT_TRUE(error.startsWith(QStringLiteral("数据库一直被其他程序占用")))
            << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(backupFolder(home).isEmpty()) << "no partial file is left";
        other.close();
    }
    // Qt wants every QSqlDatabase and QSqlQuery of a connection destroyed before its name is
    // removed. That is why the handles live in the inner block and this call stands after it.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

TEST(BackupCommand, AsksFirstAndSaysHowItWent) {
    test::ShellFixture f;
    f.fakes.time.fixedNow = kMoment;
    const QString question = QStringLiteral("用户你好：\r\r您确定要备份当前数据库吗！？  ");
    const QString target = f.home.path(QStringLiteral("bak/2024-01-31-17-05-09.bak"));

    // Only one answer is queued. The second run finds the queue empty and relies on the fake's own
    // reply, which has to let the backup go ahead.
    f.fakes.messages.answers.enqueue(QMessageBox::No);
    runBackupCommand(f.context, nullptr);
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{question});
    EXPECT_TRUE(backupFolder(f.home).isEmpty());

    f.fakes.messages.shown.clear();
    runBackupCommand(f.context, nullptr);
    EXPECT_EQ(
        f.fakes.messages.texts(),
        (QStringList{question, QStringLiteral("备份数据到 ") + target + QStringLiteral(" 成功")}));
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Information);
    // The query has no filter, so the single expected row also proves that the run answered with
    // No logged nothing.
    EXPECT_EQ(
        f.dm->database().exec(QStringLiteral("select recordkey, action, note from changelog")).rows,
        (QList<QVariantList>{{QStringLiteral("2024-01-31-17-05-09.bak"), QStringLiteral("备份"),
                              QStringLiteral("备份到 ") + target}}));

    // without the folder no success is claimed
    ASSERT_TRUE(QDir(f.home.path(QStringLiteral("bak"))).removeRecursively());
    f.fakes.messages.shown.clear();
    runBackupCommand(f.context, nullptr);
    // The question is still asked first, so the warning is the second message.
    ASSERT_EQ(f.fakes.messages.shown.size(), 2);
    EXPECT_EQ(f.fakes.messages.shown[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(f.fakes.messages.shown[1].text.contains(QStringLiteral("失败")));
}

TEST(Backup, AServerDatabaseIsBackedUpAsARestorableFileOfEveryRow) {
    ZLV_SKIP_WITHOUT_TEST_SERVER(Engine::PostgreSql);
    test::TempHome home(Engine::PostgreSql);
    ASSERT_TRUE(home.problem().isEmpty()) << home.problem().toStdString();
    {
        // The block ends the server connection before the backup starts, so the row is read back
        // through the backup's own connection.
        Database server;
        ASSERT_TRUE(server.open(home.target()));
        ASSERT_TRUE(server
                        .exec(QStringLiteral("insert into nation (pid, nation) values (?, ?)"),
                              {1, QStringLiteral("汉族")})
                        .ok);
    }
    const QString target = backupFileName(home.folder(), kMoment);
    QString error;
    ASSERT_TRUE(writeBackup(home.target(), target, &error)) << error.toStdString();
    EXPECT_EQ(backupFolder(home), QStringList{QStringLiteral("2024-01-31-17-05-09.bak")});
    // An empty text means that the restore side finds nothing wrong with the file.
    EXPECT_EQ(backupProblem(target), QString());
    EXPECT_EQ(nationRows(target), 1);
}
