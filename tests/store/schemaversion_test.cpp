/*
 * Checks what opening a database does with its stored schema number: run the steps it lacks, leave
 * it alone, or refuse it. The tests play a newer program by giving a Database a longer list of
 * steps before it opens. What one opening leaves for the next is carried only by the stored
 * database, so several tests close a connection in an inner block before opening another. The last
 * tests follow the number into backups and copies.
 */
#include "shell/backup.h"
#include "store/changelog.h"
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/schemaversion.h"
#include "support/temphome.h"
#include "support/testserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// The program's steps and one more, as a later program might make: each run of it marks the
// product's name once.
const int kLater = schemaVersionAfter() + 1;
// The step appends a plus sign, so the name counts its runs: ZLV+ after one, ZLV++ after two. A
// step reports by the text it returns, and empty text means success.
const QList<SchemaStep> kOneStepLater =
    schemaSteps() +
    QList<SchemaStep>{
        {kLater, [](Database& db) {
             return db.exec(QStringLiteral("update basic set productname = productname || '+'"))
                 .error;
         }}};

// QList::value gives a default for a missing row or column, so a failed query yields an empty name
// and fails the comparison instead of crashing.
QString productName(Database& db) {
    return db.exec(QStringLiteral("select productname from basic"))
        .rows.value(0)
        .value(0)
        .toString();
}

// A number that cannot be read is recorded as a failure and returned as -1. That keeps it apart
// from 0, which the tests use for a database without a number.
int versionOf(Database& db) {
    QString error;
    const std::optional<int> version = storedSchemaVersion(db, &error);
    EXPECT_TRUE(version.has_value()) << error.toStdString();
    return version.value_or(-1);
}

// Opens without setting any steps, so the database must be one that the program as it stands
// accepts.
int versionOf(const DatabaseTarget& target) {
    Database db;
    EXPECT_TRUE(db.open(target)) << db.lastError().toStdString();
    return versionOf(db);
}

} // namespace

class SchemaVersion : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { ZLV_PREPARE_ENGINE(home); }

    // Opens the database as a program whose schema has `steps`.
    [[nodiscard]] bool openWith(Database& db, const QList<SchemaStep>& steps) {
        // Has to come before open, which is where the steps are compared with the stored number
        // and run.
        db.setSchemaSteps(steps);
        return db.open(home.target());
    }

    test::TempHome home{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Engines, SchemaVersion, test::bothEngines(), test::engineName);

TEST_P(SchemaVersion, ANewDatabaseHoldsTheProgramsVersion) {
    EXPECT_EQ(versionOf(home.target()), schemaVersionAfter());
    // The literal pins the version: when the program's schema moves on, this line fails until it
    // is changed by hand.
    EXPECT_EQ(schemaVersionAfter(), 2);
}

TEST_P(SchemaVersion, OpeningRunsANewStepOnceInPlace) {
    // The first opening takes the database from version 2 to 3 and the name to ZLV+. The second
    // finds 3 already stored and must not run the step again, or the name would be ZLV++.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Database db;
        ASSERT_TRUE(openWith(db, kOneStepLater)) << db.lastError().toStdString();
        EXPECT_EQ(versionOf(db), kLater);
        EXPECT_EQ(productName(db), QStringLiteral("ZLV+"));
    }
}

TEST_P(SchemaVersion, ADatabaseNewerThanTheProgramIsRefusedAndLeftAsItIs) {
    {
        Database later;
        ASSERT_TRUE(openWith(later, kOneStepLater)) << later.lastError().toStdString();
    }
    Database db;
    // No steps are set here, so the program knows versions up to 2 and meets a stored 3.
    EXPECT_FALSE(db.open(home.target()));
    EXPECT_EQ(db.lastError(), newerSchemaText());
    EXPECT_EQ(db.lastError(), QStringLiteral("数据库的版本比本程序新，请升级本程序。"));
    Database later;
    // The later program can still open the database, and the single plus sign shows that the
    // refused opening changed nothing.
    ASSERT_TRUE(openWith(later, kOneStepLater));
    EXPECT_EQ(productName(later), QStringLiteral("ZLV+"));
}

TEST_P(SchemaVersion, AFailingStepLeavesTheDatabaseAtItsVersion) {
    // The step to kLater succeeds and the one after it fails. The checks below expect the old
    // version and a name without a plus sign, so the step that succeeded must be undone along with
    // the failing one.
    const QList<SchemaStep> failing =
        kOneStepLater +
        QList<SchemaStep>{{kLater + 1, [](Database& db) {
                               return db.exec(QStringLiteral("select * from nosuchtable")).error;
                           }}};
    Database db;
    EXPECT_FALSE(openWith(db, failing));
    // The message has to name the version that could not be reached, which is 4 while kLater is 3.
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("第 %1 版").arg(kLater + 1)))
        << db.lastError().toStdString();
    Database again;
    // This opening has only the program's own steps, so it would be refused if version 3 had been
    // left behind.
    ASSERT_TRUE(again.open(home.target())) << again.lastError().toStdString();
    EXPECT_EQ(versionOf(again), schemaVersionAfter());
    EXPECT_EQ(productName(again), QStringLiteral("ZLV"));
}

TEST_P(SchemaVersion, ADatabaseWithoutANumberIsTakenForTheFirstVersionWhenItsTablesAre) {
    {
        Database db;
        ASSERT_TRUE(db.open(home.target()));
        // Writing 0 makes the database look like one from before the numbers. Its tables are
        // untouched, so the change log is still there, and the opening below must reach kLater all
        // the same.
        ASSERT_TRUE(writeSchemaVersion(db, 0).isEmpty());
        ASSERT_EQ(versionOf(db), 0);
    }
    Database db;
    ASSERT_TRUE(openWith(db, kOneStepLater)) << db.lastError().toStdString();
    EXPECT_EQ(versionOf(db), kLater);
    EXPECT_EQ(productName(db), QStringLiteral("ZLV+"));
}

// Databases of the first version, numbered or from before the numbers, have no change log:
// opening one adds it, empty, and the first store is entered in it.
TEST_P(SchemaVersion, AFirstVersionDatabaseGetsTheChangeLogWhenOpened) {
    for (const int number : {1, 0}) {
        SCOPED_TRACE(number);
        {
            Database db;
            ASSERT_TRUE(db.open(home.target()));
            // The second round starts from the database that the first one left, with an entry in
            // its log. Dropping the table again is what makes the count below 1 in both rounds.
            ASSERT_TRUE(db.exec(QStringLiteral("drop table changelog")).ok);
            ASSERT_TRUE(writeSchemaVersion(db, number).isEmpty());
        }
        Database db;
        ASSERT_TRUE(db.open(home.target())) << db.lastError().toStdString();
        EXPECT_EQ(versionOf(db), schemaVersionAfter());
        const ChangeEntry entry{
            QStringLiteral("basic"), QStringLiteral("ZLV"), ChangeAction::Changed, {}, {}};
        ASSERT_TRUE(db.changeLog().write(entry).isEmpty());
        EXPECT_EQ(db.exec(QStringLiteral("select count(*) from changelog")).rows.value(0).value(0),
                  1);
    }
}

TEST_P(SchemaVersion, ADatabaseWithoutANumberAndOtherTablesIsRefused) {
    {
        Database db;
        ASSERT_TRUE(db.open(home.target()));
        // With the number gone, only the tables can show which version this is. The extra column
        // makes duty differ from the expected table, and the error must name it.
        ASSERT_TRUE(db.exec(QStringLiteral("alter table duty add column extra text")).ok);
        ASSERT_TRUE(writeSchemaVersion(db, 0).isEmpty());
    }
    Database db;
    EXPECT_FALSE(db.open(home.target()));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("duty"))) << db.lastError().toStdString();
}

TEST_P(SchemaVersion, BackupsAndCopiesCarryTheVersion) {
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("backup.bak"));
    QString error;
    ASSERT_TRUE(writeBackup(home.target(), backup, &error)) << error.toStdString();
    // The backup is opened as a file for both engines, also when the source database is on the
    // server.
    EXPECT_EQ(versionOf(DatabaseTarget::file(backup)), schemaVersionAfter());
    const DatabaseTarget copy = DatabaseTarget::file(dir.filePath(QStringLiteral("copy.zvd")));
    const CopyOutcome outcome = copyDatabase(home.target(), copy);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(versionOf(copy), schemaVersionAfter());
}

// The file's backup is a copy of its pages: a later version stays in it.
TEST(SchemaVersionOfAFile, APageBackupKeepsALaterVersion) {
    test::TempHome home;
    {
        Database later;
        later.setSchemaSteps(kOneStepLater);
        ASSERT_TRUE(later.open(home.target())) << later.lastError().toStdString();
    }
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("backup.bak"));
    ASSERT_TRUE(writeBackup(home.target(), backup));
    Database db;
    db.setSchemaSteps(kOneStepLater);
    // The same later steps are needed to open the backup: a program without them would refuse
    // version 3.
    ASSERT_TRUE(db.open(backup)) << db.lastError().toStdString();
    EXPECT_EQ(versionOf(db), kLater);
}
