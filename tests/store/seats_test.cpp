// Two seats on one database: what one stores, deletes or holds while the other works on the
// same rows, and what a seat sees when its server goes away.
#include "app/datasetfailures.h"
#include "store/datamodule.h"
#include "store/dataset.h"
#include "store/enginefailure.h"
#include "support/fakeservices.h"
#include "support/temphome.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// This is the column's real name in the student table; the SQL in this file spells it the same
// way.
const QString kAddress = QStringLiteral("家庭地址");

// Two DataModules on one home share a database but have a connection each. Both open the student
// records before a test starts, so each seat holds its own copy of the same row, and whatever one
// stores afterwards makes the other's copy out of date.
class Seats : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(seatA.connectDatabase()) << seatA.lastError().toStdString();
        ASSERT_TRUE(seatB.connectDatabase()) << seatB.lastError().toStdString();
        ASSERT_TRUE(seatA.database()
                        .exec(QStringLiteral("insert into student (stuid, name, 家庭地址) "
                                             "values ('0001', '张三', '东街1号')"))
                        .ok);
        // The row has to be stored before the records are opened, so that both seats begin with
        // it.
        for (DataModule* seat : {&seatA, &seatB})
            ASSERT_TRUE(seat->students.records->open());
    }

    // The student as stored, read on its own connection.
    QVariantList stored() {
        // A third connection sees only what has been committed, not what a seat merely holds in
        // its dataset or in an open transaction.
        Database check;
        EXPECT_TRUE(check.open(home.target(), QStringLiteral("check")));
        return check.exec(QStringLiteral("select name, 家庭地址 from student")).rows.value(0);
    }
    int storedCount() {
        Database check;
        EXPECT_TRUE(check.open(home.target(), QStringLiteral("check")));
        return check.exec(QStringLiteral("select count(*) from student"))
            .rows.value(0)
            .value(0)
            .toInt();
    }

    // Leaves the dataset in its edit state with the input not yet stored, so a test can let the
    // other seat act before post.
    static void type(Dataset& ds, const QString& field, const QString& text) {
        ASSERT_TRUE(ds.edit());
        ASSERT_TRUE(ds.setValue(field, text));
    }

    test::TempHome home{GetParam()};
    DataModule seatA{home.folder()};
    DataModule seatB{home.folder()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, Seats, test::bothEngines(), test::engineName);

TEST_P(Seats, AStoreOverARowAnotherSeatDeletedKeepsTheInputAsANewRecord) {
    Dataset& a = *seatA.students.records;
    type(a, kAddress, QStringLiteral("西街2号"));
    // The other seat deletes the row while this one is in the middle of editing it.
    ASSERT_TRUE(seatB.students.records->deleteRecord());

    EXPECT_FALSE(a.post());
    EXPECT_EQ(a.conflict(), Dataset::Conflict::RowDeleted);
    EXPECT_EQ(a.lastError(), QStringLiteral("该记录已被其他用户删除"));
    // The failed post turns the edit into an insert, so the same input can be stored with another
    // post.
    EXPECT_EQ(a.state(), Dataset::State::Insert);
    EXPECT_EQ(a.value(kAddress).toString(), QStringLiteral("西街2号"));
    EXPECT_EQ(storedCount(), 0);

    ASSERT_TRUE(a.post()) << a.lastError().toStdString();
    // The name was never typed in this test, yet it is stored too: the new record takes the whole
    // row, not only the changed field.
    EXPECT_EQ(stored(), (QVariantList{QStringLiteral("张三"), QStringLiteral("西街2号")}));
}

TEST_P(Seats, AStoreOverARowAnotherSeatChangedNeitherOverwritesNorLosesTheInput) {
    Dataset& a = *seatA.students.records;
    Dataset& b = *seatB.students.records;
    type(a, kAddress, QStringLiteral("西街2号"));
    type(b, kAddress, QStringLiteral("南街3号"));
    // Both seats typed into the same column, starting from 东街1号. The second seat stores first, so
    // the value the first seat started from is no longer the stored one.
    ASSERT_TRUE(b.post());

    EXPECT_FALSE(a.post());
    EXPECT_EQ(a.conflict(), Dataset::Conflict::RowChanged);
    EXPECT_EQ(a.lastError(), QStringLiteral("该记录已被其他用户修改"));
    EXPECT_EQ(a.state(), Dataset::State::Edit);
    EXPECT_EQ(a.value(kAddress).toString(), QStringLiteral("西街2号"));
    EXPECT_EQ(stored().value(1).toString(), QStringLiteral("南街3号"));

    // the office chooses: this seat's version over the other's
    test::FakeMessageService messages;
    // Answers are queued before the call that asks for them. Save stands for storing this seat's
    // version over the other's.
    messages.answers << QMessageBox::Save;
    // The false passes on the result of the post that failed above. The call returns true because
    // the chosen answer got the input stored after all.
    EXPECT_TRUE(reportUnlessOk(false, a, messages, nullptr));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("该记录已被其他用户修改")));
    EXPECT_EQ(stored().value(1).toString(), QStringLiteral("西街2号"));

    // or the stored version over this seat's input
    ASSERT_TRUE(b.refresh());
    type(b, kAddress, QStringLiteral("北街4号"));
    // The first seat starts this edit from 西街2号, which it has just stored, so the other seat's
    // 北街4号 conflicts with it again.
    type(a, kAddress, QStringLiteral("中街5号"));
    ASSERT_TRUE(b.post());
    messages.answers << QMessageBox::Reset;
    // Reset drops the input and shows the stored row. The result is false because nothing of this
    // seat's was stored, although the conflict is settled and the dataset is back to browsing.
    EXPECT_FALSE(reportUnlessOk(a.post(), a, messages, nullptr));
    EXPECT_EQ(a.state(), Dataset::State::Browse);
    EXPECT_EQ(a.value(kAddress).toString(), QStringLiteral("北街4号"));
    EXPECT_EQ(stored().value(1).toString(), QStringLiteral("北街4号"));
}

TEST_P(Seats, ChangesToDifferentColumnsOfOneRowAreBothKept) {
    Dataset& a = *seatA.students.records;
    Dataset& b = *seatB.students.records;
    type(a, kAddress, QStringLiteral("西街2号"));
    type(b, QStringLiteral("name"), QStringLiteral("张小三"));
    ASSERT_TRUE(b.post());
    // A conflict is judged by column, not by row. This store must leave the name alone, or it
    // would put 张三 back over the other seat's 张小三.
    ASSERT_TRUE(a.post()) << a.lastError().toStdString();
    EXPECT_EQ(stored(), (QVariantList{QStringLiteral("张小三"), QStringLiteral("西街2号")}));
}

TEST_P(Seats, DeletingARowAnotherSeatDeletedSaysSo) {
    ASSERT_TRUE(seatB.students.records->deleteRecord());
    Dataset& a = *seatA.students.records;
    EXPECT_FALSE(a.deleteRecord());
    EXPECT_EQ(a.conflict(), Dataset::Conflict::RowDeleted);
    EXPECT_EQ(a.lastError(), QStringLiteral("该记录已被其他用户删除"));
    // The refused deletion also takes the vanished row out of this seat's dataset, and it was the
    // only one.
    EXPECT_TRUE(a.isEmpty());
}

TEST_P(Seats, ADeleteThatFailsKeepsWhatItsRulesRemovedBesideIt) {
    Database& db = seatA.database();
    ASSERT_TRUE(db.exec(QStringLiteral("insert into notes (caption) values ('beside')")).ok);
    // The engine itself has to refuse the deletion, after the dataset's rule has already run.
    // SQLite can raise the error inside the trigger, while PostgreSQL needs a function for the
    // trigger to call. Despite its name, the variable only tells whether the trigger was created.
    const bool refused =
        GetParam() == Engine::Sqlite
            ? db.exec(QStringLiteral("create trigger keep before delete on student begin "
                                     "select raise(abort, 'kept'); end"))
                  .ok
            : db.exec(QStringLiteral("create function keep() returns trigger language plpgsql as "
                                     "$$ begin raise exception 'kept'; end $$"))
                      .ok &&
                  db.exec(QStringLiteral("create trigger keep before delete on student for each "
                                         "row execute function keep()"))
                      .ok;
    ASSERT_TRUE(refused);
    Dataset& a = *seatA.students.records;
    // The rule deletes the note and returns true, so the deletion goes ahead and meets the
    // trigger.
    a.setBeforeDelete(
        [](Dataset& ds) { return ds.database().exec(QStringLiteral("delete from notes")).ok; });
    EXPECT_FALSE(a.deleteRecord());
    EXPECT_TRUE(a.lastError().contains(QStringLiteral("kept"))) << a.lastError().toStdString();
    // The note is back although the rule's own statement succeeded, so the rule's delete and the
    // record's delete have to share one transaction.
    EXPECT_EQ(db.exec(QStringLiteral("select count(*) from notes")).rows.value(0).value(0).toInt(),
              1);
    EXPECT_EQ(storedCount(), 1);
}

TEST_P(Seats, WhileARuleAsksBeforeItWritesNoOtherSeatWaits) {
    // the rule's question is open: another seat stores meanwhile, at once
    const auto otherSeatStores = [this](Dataset&) {
        // Runs on the second seat's connection from inside the first seat's rule, on the same
        // thread. If the first seat had already begun writing to a SQLite file, this insert would
        // wait for a lock that cannot be released until it returns, and then fail.
        return seatB.database()
            .exec(QStringLiteral("insert into notes (caption) values ('meanwhile')"))
            .ok;
    };
    Dataset& a = *seatA.students.records;
    a.setBeforePost(otherSeatStores);
    a.setBeforeDelete(otherSeatStores);
    type(a, kAddress, QStringLiteral("西街2号"));
    EXPECT_TRUE(a.post()) << a.lastError().toStdString();
    EXPECT_TRUE(a.deleteRecord()) << a.lastError().toStdString();
    // One note comes from the rule before the post and one from the rule before the deletion.
    EXPECT_EQ(seatA.database()
                  .exec(QStringLiteral("select count(*) from notes where caption = 'meanwhile'"))
                  .rows.value(0)
                  .value(0)
                  .toInt(),
              2);
}

TEST_P(Seats, AStoreWaitsItsTurnAndThenSaysTheDatabaseIsBusy) {
    // the other seat holds the table for longer than this one waits
    Database& other = seatB.database();
    // The transaction stays open until the end of the test, so the lock taken next is never
    // released while the post waits.
    TransactionScope holding(other);
    ASSERT_TRUE(holding.isActive());
    // In SQLite a write to any table locks the whole file against other writers, so a note is
    // enough. PostgreSQL locks by table and row, so student is locked by name; this mode still
    // lets others read but blocks their changes.
    ASSERT_TRUE(other
                    .exec(GetParam() == Engine::Sqlite
                              ? QStringLiteral("insert into notes (caption) values ('held')")
                              : QStringLiteral("lock table student in exclusive mode"))
                    .ok);
    Dataset& a = *seatA.students.records;
    type(a, kAddress, QStringLiteral("西街2号"));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(a.post());
    EXPECT_LT(waited.elapsed(), 60000); // bounded, never for ever
    EXPECT_TRUE(a.lastError().startsWith(QStringLiteral("数据库正忙，请稍后再试")))
        << a.lastError().toStdString();
    // After the wait runs out the dataset is still in edit with its input, so the user can simply
    // store again.
    EXPECT_EQ(a.state(), Dataset::State::Edit);
    EXPECT_EQ(a.value(kAddress).toString(), QStringLiteral("西街2号"));
}

// Each case builds an engine error, classifies it and compares the start of the text shown to the
// user. Cases with an empty code have to be recognised by the engine's wording alone. An error of
// no known kind, such as 23505, falls back to the name of the task followed by the engine's text,
// and the last case, with neither code nor text, still gives 保存记录失败.
TEST(EngineFailure, CommonFailuresAreToldInChineseFirstAndNeverEmpty) {
    const struct {
        Engine engine;
        const char* code;
        const char* text;
        const char* shown;
    } cases[] = {
        {Engine::Sqlite, "5", "database is locked", "数据库正忙，请稍后再试：database is locked"},
        {Engine::Sqlite, "13", "database or disk is full", "磁盘已满"},
        {Engine::Sqlite, "8", "attempt to write a readonly database", "数据库是只读的"},
        {Engine::Sqlite, "11", "database disk image is malformed",
         "数据库文件已损坏，请用“恢复数据”"},
        {Engine::Sqlite, "", "database disk image is malformed", "数据库文件已损坏"},
        {Engine::PostgreSql, "57P01", "terminating connection due to administrator command",
         "与数据库服务器的连接已中断：terminating"},
        {Engine::PostgreSql, "", "server closed the connection unexpectedly",
         "与数据库服务器的连接已中断"},
        {Engine::PostgreSql, "57014", "canceling statement due to statement timeout",
         "数据库正忙，请稍后再试"},
        {Engine::PostgreSql, "55P03", "canceling statement due to lock timeout",
         "数据库正忙，请稍后再试"},
        {Engine::PostgreSql, "53100", "could not extend file", "磁盘已满"},
        {Engine::PostgreSql, "",
         "connection to server on socket \"/x/.s.PGSQL.5432\" failed: "
         "No such file or directory",
         "无法连接到数据库服务器"},
        {Engine::PostgreSql, "", "FATAL:  database \"k\" does not exist", "找不到数据库"},
        {Engine::PostgreSql, "", "FATAL:  password authentication failed for user \"u\"",
         "数据库服务器拒绝了登录"},
        {Engine::PostgreSql, "23505", "duplicate key value", "保存记录失败：duplicate key value"},
        {Engine::Sqlite, "", "", "保存记录失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        // The driver's text is left empty so that error.text() is exactly the engine's text from
        // the table.
        const QSqlError error(QString(), QString::fromUtf8(c.text), QSqlError::StatementError,
                              QString::fromLatin1(c.code));
        const QString shown = engineFailureText(classifyEngineFailure(error, c.engine),
                                                error.text(), QStringLiteral("保存记录"));
        // Only the beginning is compared, so a case may stop before the engine's own words or
        // include some of them.
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.shown)))
            << c.text << " -> " << shown.toStdString();
    }
}

// What a seat sees when its server connection goes away under it.
class LostServer : public ::testing::Test {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(seat.connectDatabase()) << seat.lastError().toStdString();
        ASSERT_TRUE(seat.database()
                        .exec(QStringLiteral("insert into student (stuid, name) "
                                             "values ('0001', '张三')"))
                        .ok);
        // Opened at the start because a test may later refuse new connections to this database.
        // This one stays usable then, both to end the seat's connection and to read what was
        // stored.
        ASSERT_TRUE(other.open(home.target(), QStringLiteral("other")));
        ASSERT_TRUE(seat.students.records->open());
        backend = int(test::serverBackend(seat.database()));
        // The number is later passed to kill, where 0 would signal the test's own process group.
        // TearDown checks for the same reason.
        ASSERT_GT(backend, 0);
    }
    // Runs after a failed test as well, so an early return cannot leave the server process paused
    // or the database closed to connections.
    void TearDown() override {
        if (backend > 0)
            ::kill(backend, SIGCONT); // never leave a paused server process behind
        if (refused)
            refuseNewConnections(false);
    }

    void endTheSeatsConnection() {
        // One connection ends another by its process number, so the seat is not told and finds out
        // at its next statement.
        ASSERT_TRUE(other.exec(QStringLiteral("select pg_terminate_backend(?)"), {backend}).ok);
        QThread::msleep(200); // the server ends it at once; its end reaches the socket soon
    }
    // The setting affects new connections only; open ones go on working, which is why a test must
    // also end the seat's connection.
    void refuseNewConnections(bool refuse) {
        const QString error = test::runAsAdministrator(
            *test::testServer(),
            QStringLiteral("alter database %1 allow_connections %2")
                .arg(home.target().server.name,
                     refuse ? QStringLiteral("false") : QStringLiteral("true")));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Reached only when the change succeeded, so the flag tells TearDown whether there is
        // something to undo.
        refused = refuse;
    }

    test::TempHome home{Engine::PostgreSql};
    DataModule seat{home.folder()};
    Database other;
    int backend = 0;
    bool refused = false;
};

TEST_F(LostServer, ALostConnectionIsSaidAndTheNextStoreReconnectsWithTheInput) {
    Dataset& ds = *seat.students.records;
    ASSERT_TRUE(ds.edit());
    ASSERT_TRUE(ds.setValue(kAddress, QStringLiteral("西街2号")));
    endTheSeatsConnection();

    // The first post meets the dead connection. It fails, marks the connection as lost and keeps
    // the input in edit.
    EXPECT_FALSE(ds.post());
    EXPECT_TRUE(ds.lastError().startsWith(QStringLiteral("与数据库服务器的连接已中断：")))
        << ds.lastError().toStdString();
    EXPECT_TRUE(seat.database().connectionLost());
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.value(kAddress).toString(), QStringLiteral("西街2号"));

    // Nothing reconnects explicitly in between: this post opens a new connection itself and then
    // stores the input.
    ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
    EXPECT_FALSE(seat.database().connectionLost());
    EXPECT_EQ(other.exec(QStringLiteral("select 家庭地址 from student")).rows.value(0).value(0),
              QStringLiteral("西街2号"));
}

TEST_F(LostServer, AServerThatDoesNotComeBackOffersRetryAndRelogin) {
    Dataset& ds = *seat.students.records;
    ASSERT_TRUE(ds.edit());
    ASSERT_TRUE(ds.setValue(kAddress, QStringLiteral("西街2号")));
    // Refusing comes first. The other way round, the seat would have a moment in which it could
    // connect again.
    refuseNewConnections(true);
    endTheSeatsConnection();
    bool reloginAsked = false;
    seat.database().setReloginHandler([&] { reloginAsked = true; });

    test::FakeMessageService messages;
    // Retry is used up by the second attempt, which fails because the server still refuses. Reset
    // then means logging in again, whereas after a changed row it means taking the stored version.
    messages.answers << QMessageBox::Retry << QMessageBox::Reset;
    EXPECT_FALSE(reportUnlessOk(ds.post(), ds, messages, nullptr));
    ASSERT_EQ(messages.shown.size(), 2); // asked, tried again in vain, asked again
    for (const Message& asked : messages.shown) {
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("与数据库服务器的连接已中断")))
            << asked.text.toStdString();
        EXPECT_EQ(asked.buttons, QMessageBox::Retry | QMessageBox::Reset | QMessageBox::Cancel);
    }
    EXPECT_TRUE(reloginAsked);

    // the server is back: the next store reconnects by itself and stores the input
    refuseNewConnections(false);
    // Asking for a new login does not drop the input, unlike the Reset after a conflict.
    EXPECT_EQ(ds.value(kAddress).toString(), QStringLiteral("西街2号"));
    ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
    EXPECT_EQ(other.exec(QStringLiteral("select 家庭地址 from student")).rows.value(0).value(0),
              QStringLiteral("西街2号"));
}

TEST_F(LostServer, AServerThatStopsAnsweringIsGivenUpAtTheTimeOut) {
    Database& db = seat.database();
    // Shortened to 1.5 seconds so that the test does not have to sit out a long wait.
    db.setAnswerTimeout(std::chrono::milliseconds(1500));
    // A stopped process keeps its socket open but sends nothing, so no connection error arrives
    // and only the time-out can end the wait. Signalling it by process number requires the server
    // to run on this machine.
    ASSERT_EQ(::kill(backend, SIGSTOP), 0);
    QElapsedTimer waited;
    waited.start();
    const SqlResult paused = db.exec(QStringLiteral("select count(*) from student"));
    // Ten times the time-out, which leaves room for a slow machine and still catches a wait
    // without end.
    EXPECT_LT(waited.elapsed(), 15000);
    ::kill(backend, SIGCONT);
    EXPECT_FALSE(paused.ok);
    EXPECT_TRUE(paused.error.startsWith(QStringLiteral("数据库服务器没有及时回应")))
        << paused.error.toStdString();
    // the next statement is on a new connection
    EXPECT_TRUE(db.exec(QStringLiteral("select count(*) from student")).ok);
}

TEST_F(LostServer, EveryServerConnectionBoundsItsWaits) {
    // Asks the server what applies in the seat's own session, so the check covers what actually
    // took effect on this connection.
    const auto setting = [&](const char* name) {
        return seat.database()
            .exec(QStringLiteral("select current_setting(?)"), {QString::fromLatin1(name)})
            .rows.value(0)
            .value(0)
            .toString();
    };
    // The lock limit is below the statement limit, so a statement stuck behind another seat's lock
    // ends after 5 seconds with the lock error, before the 15-second limit cuts it off.
    EXPECT_EQ(setting("lock_timeout"), QStringLiteral("5s"));
    EXPECT_EQ(setting("statement_timeout"), QStringLiteral("15s"));
}
