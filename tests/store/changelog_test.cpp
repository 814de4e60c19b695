// The change log: every store, deletion and column write enters exactly one entry with the
// right values in the transaction of the change; refused, rolled back and untouched stores none.
#include "shell/backup.h"
#include "shell/restore.h"
#include "store/changelog.h"
#include "store/copydatabase.h"
#include "store/datamodule.h"
#include "store/dataset.h"
#include "store/rowwriter.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Both seats get this moment as their clock, so entries() can expect one exact text for the time
// of every entry.
const QDateTime kNow(QDate(2026, 12, 15), QTime(9, 30));

// One row of the log as the tests compare it, with its changes already turned from text into a
// list. The time is checked while reading and is not kept.
struct LoggedEntry {
    QString user;
    QString table;
    QString key;
    QString action;
    QList<ColumnChange> changes;
    QString note;
};

// Two data modules on the same home folder act as two workplaces on one database, each with its
// own connection and its own actor.
class ChangeLogTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        for (DataModule* seat : {&seatA, &seatB}) {
            ASSERT_TRUE(seat->connectDatabase()) << seat->lastError().toStdString();
            seat->database().changeLog().setClock([] { return kNow; });
        }
        // The text in the middle is the one the tests find again in the username column, which
        // tells the entries of the two seats apart.
        seatA.database().changeLog().setActor({1, QStringLiteral("园长"), QStringLiteral("前台")});
        seatB.database().changeLog().setActor({2, QStringLiteral("老师"), QStringLiteral("教室")});
        // Goes in as a plain statement and enters nothing in the log, so each test counts its
        // entries from an empty one.
        test::execOrFail(seatA.database(),
                         QStringLiteral("insert into student (stuid, name, 家庭地址) "
                                        "values ('0001', '张三', '东街1号')"));
    }

    // Every entry, oldest first, read on a connection of its own.
    QList<LoggedEntry> entries() {
        // A separate connection sees only what has been committed, so an entry from a transaction
        // that was rolled back cannot slip in.
        Database check;
        EXPECT_TRUE(check.open(home.target(), QStringLiteral("check")));
        // The rows below are read by position, so the order of these columns has to match the
        // indexes 0 to 6. Sorting by rowid puts the oldest entry first.
        const SqlResult r = check.exec(
            QStringLiteral("select username, tablename, recordkey, action, changes, note, logtime "
                           "from changelog order by rowid"));
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QList<LoggedEntry> found;
        for (const QVariantList& row : r.rows) {
            EXPECT_EQ(row[6].toString(), QStringLiteral("2026-12-15 09:30:00"));
            found << LoggedEntry{row[0].toString(),
                                 row[1].toString(),
                                 row[2].toString(),
                                 row[3].toString(),
                                 changesFromText(row[4].toString()),
                                 row[5].toString()};
        }
        return found;
    }

    // Declared first because both seats are built from its folder; it is also destroyed last,
    // after their connections.
    test::TempHome home{GetParam()};
    DataModule seatA{home.folder()};
    DataModule seatB{home.folder()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ChangeLogTest, test::bothEngines(), test::engineName);

TEST_P(ChangeLogTest, AnEditEntersTheChangedColumnsOnlyWithTheirOldAndNewValues) {
    Dataset& students = *seatA.students.records;
    ASSERT_TRUE(students.open());
    ASSERT_TRUE(students.edit());
    ASSERT_TRUE(students.setValue(QStringLiteral("家庭地址"), QStringLiteral("西街2号")));
    ASSERT_TRUE(students.setValue(QStringLiteral("name"), QStringLiteral("张三"))); // the same
    ASSERT_TRUE(students.setValue(QStringLiteral("email"), QStringLiteral("a@b.c")));
    ASSERT_TRUE(students.post()) << students.lastError().toStdString();

    const QList<LoggedEntry> logged = entries();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].user, QStringLiteral("园长"));
    EXPECT_EQ(logged[0].table, QStringLiteral("student"));
    EXPECT_EQ(logged[0].key, QStringLiteral("0001"));
    EXPECT_EQ(logged[0].action, QStringLiteral("修改"));
    // name was set too, but to the value it already had, and so is missing here. email had no
    // value before, which shows as an empty old text.
    EXPECT_EQ(logged[0].changes,
              (QList<ColumnChange>{{QStringLiteral("家庭地址"), QStringLiteral("东街1号"),
                                    QStringLiteral("西街2号")},
                                   {QStringLiteral("email"), QString(), QStringLiteral("a@b.c")}}));
}

TEST_P(ChangeLogTest, AnAdditionAndADeletionEnterEveryValueTheRecordHas) {
    Dataset& fees = *seatA.students.fees;
    ASSERT_TRUE(fees.open());
    ASSERT_TRUE(fees.append());
    ASSERT_TRUE(fees.setValue(QStringLiteral("id"), QStringLiteral("0001")));
    // An invalid time next to a valid date gives midnight in Qt, and the log is expected to show
    // such a value as the day alone.
    ASSERT_TRUE(fees.setValue(QStringLiteral("handday"), QDateTime(QDate(2026, 12, 1), {})));
    ASSERT_TRUE(fees.setValue(QStringLiteral("studycharge"), 1200.5));
    ASSERT_TRUE(fees.post()) << fees.lastError().toStdString();
    ASSERT_TRUE(fees.deleteRecord()) << fees.lastError().toStdString();

    // Three columns were filled and exactly three are expected, so columns without a value are not
    // entered. Numbers appear as plain text, 1200.5 for the fee, and the old value is empty
    // because the record is new.
    const QList<ColumnChange> values{
        {QStringLiteral("id"), QString(), QStringLiteral("0001")},
        {QStringLiteral("handday"), QString(), QStringLiteral("2026-12-01")},
        {QStringLiteral("studycharge"), QString(), QStringLiteral("1200.5")}};
    QList<ColumnChange> removed;
    // The deletion mirrors the addition: the same columns in the same order, with the value now on
    // the old side and nothing on the new one.
    for (const ColumnChange& value : values)
        removed << ColumnChange{value.column, value.after, QString()};
    const QList<LoggedEntry> logged = entries();
    // Addition and deletion are two changes and give two entries; the deletion does not replace or
    // remove the entry made before it.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].action, QStringLiteral("增加"));
    EXPECT_EQ(logged[0].changes, values);
    EXPECT_EQ(logged[1].action, QStringLiteral("删除"));
    EXPECT_EQ(logged[1].changes, removed);
    for (const LoggedEntry& entry : logged) {
        EXPECT_EQ(entry.table, QStringLiteral("charge"));
        EXPECT_EQ(entry.key, QStringLiteral("0001 2026-12-01")); // the child and the day
    }
}

TEST_P(ChangeLogTest, RefusedRolledBackAndUntouchedStoresEnterNothing) {
    Dataset& students = *seatA.students.records;
    ASSERT_TRUE(students.open());
    // untouched: the same value typed again
    ASSERT_TRUE(students.edit());
    ASSERT_TRUE(students.setValue(QStringLiteral("name"), QStringLiteral("张三")));
    // The post succeeds although nothing changed, so it is the log that has to notice that there
    // is nothing to enter.
    ASSERT_TRUE(students.post());
    // refused by a rule
    students.setBeforePost([](Dataset&) { return false; });
    // The rule just set refuses every post of this dataset from here on, which is why the next
    // step works on the fees.
    ASSERT_TRUE(students.edit());
    ASSERT_TRUE(students.setValue(QStringLiteral("name"), QStringLiteral("李四")));
    EXPECT_FALSE(students.post());
    // A refused post leaves the edit open, so it is ended by hand.
    students.cancel();
    // rolled back with the caller's transaction
    Dataset& fees = *seatA.students.fees;
    ASSERT_TRUE(fees.open());
    {
        // The scope ends without a commit. The post itself succeeded, so its entry has to
        // disappear together with the fee.
        TransactionScope transaction(seatA.database());
        ASSERT_TRUE(fees.append());
        ASSERT_TRUE(fees.setValue(QStringLiteral("id"), QStringLiteral("0001")));
        ASSERT_TRUE(fees.post()) << fees.lastError().toStdString();
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_P(ChangeLogTest, TwoSeatsStoringAtOnceEachGetTheirOwnEntry) {
    test::execOrFail(seatA.database(),
                     QStringLiteral("insert into student (stuid, name) values ('0002', '李四')"));
    for (DataModule* seat : {&seatA, &seatB})
        ASSERT_TRUE(seat->students.records->open());
    Dataset& a = *seatA.students.records;
    Dataset& b = *seatB.students.records;
    // Seat B moves to 0002 while seat A stays on 0001, the record it opened on, so the two stores
    // never meet on one row.
    ASSERT_TRUE(b.locate(QStringLiteral("stuid"), QStringLiteral("0002")));
    {
        // seat A's store is under way while seat B stores
        TransactionScope transaction(seatA.database());
        ASSERT_TRUE(a.edit());
        ASSERT_TRUE(a.setValue(QStringLiteral("家庭地址"), QStringLiteral("南街3号")));
        ASSERT_TRUE(a.post()) << a.lastError().toStdString();
        // On PostgreSQL seat B stores while seat A's transaction is still open, so writing the log
        // must not make one seat wait for the other. SQLite would hold up the second writer, so
        // there the same store follows after the commit.
        if (GetParam() == Engine::PostgreSql) { // the file lets one writer at a time
            ASSERT_TRUE(b.edit());
            ASSERT_TRUE(b.setValue(QStringLiteral("家庭地址"), QStringLiteral("北街4号")));
            ASSERT_TRUE(b.post()) << b.lastError().toStdString();
        }
        ASSERT_TRUE(transaction.commit());
    }
    if (GetParam() == Engine::Sqlite) {
        ASSERT_TRUE(b.edit());
        ASSERT_TRUE(b.setValue(QStringLiteral("家庭地址"), QStringLiteral("北街4号")));
        ASSERT_TRUE(b.post()) << b.lastError().toStdString();
    }
    QList<LoggedEntry> logged = entries();
    ASSERT_EQ(logged.size(), 2);
    // Which entry comes first depends on the engine and on the order of the writes. Sorting by key
    // puts seat A's 0001 first in either case.
    std::sort(logged.begin(), logged.end(),
              [](const LoggedEntry& x, const LoggedEntry& y) { return x.key < y.key; });
    EXPECT_EQ(logged[0].user, QStringLiteral("园长"));
    EXPECT_EQ(logged[0].key, QStringLiteral("0001"));
    // value(0) gives an empty change where there is none, so a missing change fails the comparison
    // and does not break off the test.
    EXPECT_EQ(logged[0].changes.value(0).after, QStringLiteral("南街3号"));
    EXPECT_EQ(logged[1].user, QStringLiteral("老师"));
    EXPECT_EQ(logged[1].key, QStringLiteral("0002"));
    EXPECT_EQ(logged[1].changes.value(0).after, QStringLiteral("北街4号"));
}

TEST_P(ChangeLogTest, AColumnWrittenByKeyAndAPasswordAreEnteredWithoutSecrets) {
    // This write goes past the datasets straight to one column of one row, and it has to be
    // entered all the same.
    const SqlResult written = writeColumnByKey(seatA.database(), QStringLiteral("student"),
                                               QStringLiteral("stuid"), QStringLiteral("0001"),
                                               QStringLiteral("老师评语"), QStringLiteral("爱笑"));
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    Dataset& users = *seatA.accounts.users;
    ASSERT_TRUE(users.open());
    ASSERT_TRUE(users.append());
    ASSERT_TRUE(users.setValue(QStringLiteral("username"), QStringLiteral("会计")));
    // The marker word secret is part of the value, so the search below finds it even if only that
    // part of the text had been entered.
    ASSERT_TRUE(users.setValue(QStringLiteral("password"), QStringLiteral("digest-of-secret")));
    ASSERT_TRUE(users.post()) << users.lastError().toStdString();

    const QList<LoggedEntry> logged = entries();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].key, QStringLiteral("0001"));
    EXPECT_EQ(logged[0].changes, (QList<ColumnChange>{{QStringLiteral("老师评语"), QString(),
                                                       QStringLiteral("爱笑")}}));
    EXPECT_EQ(logged[1].table, QStringLiteral("user"));
    EXPECT_EQ(logged[1].key, QStringLiteral("会计"));
    // The password column may well be listed as changed. What counts is that no new value in the
    // entry contains any trace of the typed text, whichever column it stands under.
    for (const ColumnChange& change : logged[1].changes)
        EXPECT_FALSE(change.after.contains(QStringLiteral("secret")))
            << change.column.toStdString();
}

TEST_P(ChangeLogTest, BackupsAndCopiesCarryTheLogAndAnOlderBackupWithoutItIsRestorable) {
    // Has neither changes nor a note; the key alone is enough to recognize the entry in the backup
    // and in the copy.
    const ChangeEntry entry{
        QStringLiteral("student"), QStringLiteral("0001"), ChangeAction::Changed, {}, {}};
    // write() answers with an error text, so an empty one means that the entry was made.
    ASSERT_TRUE(seatA.database().changeLog().write(entry).isEmpty());
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("backup.bak"));
    QString error;
    ASSERT_TRUE(writeBackup(home.target(), backup, &error)) << error.toStdString();
    const DatabaseTarget copy = DatabaseTarget::file(dir.filePath(QStringLiteral("copy.zvd")));
    const CopyOutcome copied = copyDatabase(home.target(), copy);
    ASSERT_TRUE(copied.error.isEmpty()) << copied.error.toStdString();
    // The backup opens as a database file just like the copy, whichever engine it was taken from,
    // so one loop can check both.
    for (const DatabaseTarget& target : {DatabaseTarget::file(backup), copy}) {
        Database db;
        ASSERT_TRUE(db.open(target, QStringLiteral("carried")));
        EXPECT_EQ(db.exec(QStringLiteral("select recordkey from changelog")).rows,
                  QList<QVariantList>{{QStringLiteral("0001")}});
    }
    // a backup of the version before the log is still one of ours
    {
        Database older;
        // The older kind of backup is made from the one just written, by taking the log table out
        // of that file; the home database keeps its log.
        ASSERT_TRUE(older.open(backup, QStringLiteral("older")));
        test::execOrFail(older, QStringLiteral("drop table changelog"));
    }
    // An empty text means that nothing speaks against restoring. The connection that dropped the
    // table is already closed here, as it ended with its block.
    EXPECT_EQ(backupProblem(backup), QString());
}
