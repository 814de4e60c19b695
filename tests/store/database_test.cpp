/*
 * Checks how a Database opens or refuses a file, how TransactionScope ends, and how nextFreeNumber
 * picks a number. The refusal cases look at the file before and after, because a refused open must
 * neither create nor change it. The damage case works on one file in stages: fill and close it,
 * break one page by hand, open it normally, then open it with a log left behind. nextFreeNumber is
 * called both with a file name and with an open Database.
 */
#include "store/database.h"
#include "store/nextfreenumber.h"
#include "store/passworddigest.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Hashes the whole content, so a change that keeps the size still shows.
QByteArray fileDigest(const QString& fileName) {
    QFile f(fileName);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace

// SQLite by default creates a missing file when it opens one, so the refusal alone is not enough:
// the file must still be absent afterwards.
TEST(Database, MissingFileIsRefusedAndNotCreated) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("none.zvd"));
    Database db;
    EXPECT_FALSE(db.open(file));
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(Database, ForeignFileIsRefusedAndLeftUntouched) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("foreign.zvd"));
    {
        // The inner block closes the file, which flushes the bytes before the digest is taken and
        // the database tries to open it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = fileDigest(file);
    Database db;
    EXPECT_FALSE(db.open(file));
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_EQ(fileDigest(file), before);
    EXPECT_EQ(QFileInfo(file).size(), 4096);
}

TEST(Database, NewDatabaseHasSchemaBasicRowAndTheTypedAdministrator) {
    test::TempHome home;
    Database db;
    ASSERT_TRUE(db.open(home.databaseFile()));
    // value(0) on an empty result gives an invalid value that reads as 0, so a failed query fails
    // the check instead of running off the list.
    EXPECT_EQ(db.exec(QStringLiteral("select count(*) from basic")).rows.value(0).value(0).toInt(),
              1);
    const SqlResult users =
        db.exec(QStringLiteral("select id, username, password, isadmin from [user]"));
    ASSERT_EQ(users.rows.size(), 1);
    EXPECT_EQ(users.rows[0][0].toInt(), 0);
    EXPECT_EQ(users.rows[0][1].toString(), QStringLiteral("admin"));
    // The column holds the digest of the password, not its text.
    EXPECT_EQ(users.rows[0][2].toString(), passwordDigest(QStringLiteral("secret")));
    EXPECT_EQ(users.rows[0][3].toInt(), 1);
    // SQLite keeps this mode in the file itself. It is the reason for the -wal log that the next
    // test works with.
    EXPECT_EQ(db.exec(QStringLiteral("PRAGMA journal_mode")).rows.value(0).value(0).toString(),
              QStringLiteral("wal"));
}

TEST(Database, EveryPageIsCheckedOnlyAfterASessionThatDidNotEnd) {
    test::TempHome home;
    const QString file = home.databaseFile();
    qint64 damagedAt = 0;
    {
        Database db;
        ASSERT_TRUE(db.open(file));
        // One transaction spares a commit for each of the 2000 inserts. The scope is declared
        // after db and so ends before the connection does.
        TransactionScope scope(db);
        for (int i = 0; i < 2000; ++i)
            test::execOrFail(db,
                             QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, '01')"),
                             {QStringLiteral("2026-01-05 00:00:00"),
                              QStringLiteral("2026-01-05 08:00:00"), QString::number(100000 + i)});
        ASSERT_TRUE(scope.commit());
        const qint64 root =
            db.exec(QStringLiteral("select rootpage from sqlite_master where name = 'cf'"))
                .rows.value(0)
                .value(0)
                .toLongLong();
        const qint64 pageSize =
            db.exec(QStringLiteral("pragma page_size")).rows.value(0).value(0).toLongLong();
        // SQLite counts pages from 1, so page n starts at (n - 1) * page size: root page 5 with
        // pages of 4096 bytes would start at 16384.
        damagedAt = (root - 1) * pageSize;
    }
    {
        // The block above has to end first. Closing the last connection folds the log into the
        // file; while a log remains, its copy of a page outranks the one in the file, and the byte
        // written here might not be seen.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(damagedAt));
        f.write(QByteArray(1, char(0x7f))); // the swipe table's first page is no b-tree page
    }
    {
        // a file closed at the end of the last session is read as far as its table list
        Database db;
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        Database second; // beside a log the program's own connection writes
        // A check of every page would find the damage and refuse this open, so a log that belongs
        // to a running session must not set it off.
        EXPECT_TRUE(second.open(file)) << second.lastError().toStdString();
        // a damaged page found while working says so and points to the restore
        const SqlResult damaged = db.exec(QStringLiteral("select count(d) from cf")); // no index
        // Counting d has to read the table itself and so meets the broken page; a count answered
        // from an intact index would succeed.
        EXPECT_FALSE(damaged.ok);
        EXPECT_TRUE(
            damaged.error.startsWith(QStringLiteral("数据库文件已损坏，请用“恢复数据”从备份恢复")))
            << damaged.error.toStdString();
    }
    // a session that did not end leaves its log behind
    ASSERT_TRUE(QFile(file + QStringLiteral("-wal")).open(QIODevice::WriteOnly));
    // The empty log just created is the only difference from the opens above, which accepted the
    // same damaged file. The digest is taken now to show that the full check writes nothing.
    const QByteArray before = fileDigest(file);
    Database db;
    EXPECT_FALSE(db.open(file));
    EXPECT_TRUE(db.lastError().startsWith(QStringLiteral("文件已损坏")))
        << db.lastError().toStdString();
    EXPECT_EQ(fileDigest(file), before);
}

TEST(Database, TransactionScopeRollsBackWithoutCommit) {
    test::TempHome home;
    Database db;
    ASSERT_TRUE(db.open(home.databaseFile()));
    {
        // The block ends without a commit, so the scope's destructor drops "a".
        TransactionScope scope(db);
        test::execOrFail(db, QStringLiteral("insert into notes (caption) values (?)"),
                         {QStringLiteral("a")});
    }
    {
        // A second scope on the same connection also shows that the rollback left no transaction
        // open.
        TransactionScope scope(db);
        test::execOrFail(db, QStringLiteral("insert into notes (caption) values (?)"),
                         {QStringLiteral("b")});
        EXPECT_TRUE(scope.commit());
    }
    const SqlResult r = db.exec(QStringLiteral("select caption from notes"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("b"));
}

TEST(nextFreeNumber, TakesTheLowestFreeNumberFromTheStart) {
    // The lists are partly unsorted on purpose. {1, 5, 2, 3} from 1 gives 4, the gap before 5, and
    // {9999} from 1 gives 1, so the answer is not the highest number plus one.
    const struct {
        QList<int> values;
        int start;
        int expected;
    } cases[] = {
        {{}, 1, 1},     {{1, 2, 3}, 1, 4},    {{2, 3}, 1, 1},    {{0, 1, 2}, 0, 3},
        {{1, 2}, 0, 0}, {{1, 5, 2, 3}, 1, 4}, {{1, 3, 2}, 1, 4}, {{9999}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " expecting " << c.expected);
        // Each case gets a new home, so numbers of the case before cannot fill a gap.
        test::TempHome home;
        Database db;
        ASSERT_TRUE(db.open(home.databaseFile()));
        // The numbers are stored as text of four digits, 5 as "0005", and have to be read back as
        // numbers.
        for (int v : c.values)
            test::execOrFail(db, QStringLiteral("insert into tmp (per_id) values (?)"),
                             {QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'))});
        EXPECT_EQ(nextFreeNumber(home.databaseFile(), QStringLiteral("tmp"),
                                 QStringLiteral("per_id"), c.start),
                  c.expected)
            << c.values.size() << " values, start " << c.start;
    }
}

// Holds no state; it only carries the engine, so that the case below runs once for each one
// listed.
class NextFreeNumberOnEngines : public ::testing::TestWithParam<Engine> {};
INSTANTIATE_TEST_SUITE_P(Engines, NextFreeNumberOnEngines, test::bothEngines(), test::engineName);

TEST_P(NextFreeNumberOnEngines, AChangedRowDoesNotMoveTheAnswer) {
    test::TempHome home(GetParam());
    ZLV_PREPARE_ENGINE(home);
    Database db;
    ASSERT_TRUE(db.open(home.target(), QStringLiteral("seat"))) << db.lastError().toStdString();
    for (const char* slot : {"0001", "0002", "0003", "0004"})
        ASSERT_TRUE(db.exec(QStringLiteral("insert into tmp (per_id) values (?)"),
                            {QString::fromLatin1(slot)})
                        .ok);
    // a server returns the changed row last: 3, 4, 1
    ASSERT_TRUE(db.exec(QStringLiteral("delete from tmp where per_id = '0002'")).ok);
    ASSERT_TRUE(db.exec(QStringLiteral("update tmp set per_name = 'x' where per_id = '0001'")).ok);
    // Left are 1, 3 and 4. A search that trusted the order 3, 4, 1 to be ascending would stop at 3
    // and answer 1, which is taken.
    EXPECT_EQ(nextFreeNumber(db, QStringLiteral("tmp"), QStringLiteral("per_id"), 1), 2);
}

TEST(nextFreeNumber, ANullReadsAsZeroAndFailuresReachTheCaller) {
    test::TempHome home;
    Database db;
    ASSERT_TRUE(db.open(home.databaseFile()));
    // the administrator already holds id 0; a null id counts as 0 too
    test::execOrFail(db, QStringLiteral("insert into [user] (username) values ('x')"));
    // Both rows read as 0. The repeated 0 must neither end the search nor count twice, so the
    // answer is 1 and not 2.
    EXPECT_EQ(
        nextFreeNumber(home.databaseFile(), QStringLiteral("[user]"), QStringLiteral("id"), 0), 1);
    // The missing table reaches the caller as a result that tests false and as text in error. That
    // last argument may be left out, as in the call above.
    QString error;
    EXPECT_FALSE(nextFreeNumber(home.databaseFile(), QStringLiteral("nosuch"), QStringLiteral("id"),
                                0, &error));
    EXPECT_FALSE(error.isEmpty());
}
