/*
 * Drives a Dataset against a real database through its cursor, its edit and insert states, its
 * hooks, its master and detail links, and the model and grid built over it. Rows are put in with
 * plain SQL, then a dataset is opened, moved and changed through its own calls. What was stored is
 * read back with a separate statement, so a value still held in memory cannot pass for a stored
 * one. Datasets owned by the data module come already declared, while a few cases build their own
 * to test the declaration. A change is stored by post() or by leaving the record.
 */
#include "store/datamodule.h"
#include "support/sqlrows.h"
#include "support/temphome.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Every case runs on the file and on a server database.
class DatasetTest : public ::testing::TestWithParam<Engine> {
protected:
    // The home is prepared before the data module connects. A fatal failure here makes googletest
    // skip the test body, so the cases can rely on an open connection.
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
    }

    // Writes straight to the table, past the dataset's hooks and length checks, which lets a case
    // start from a record that its own rules would refuse. The class is the same for everyone; the
    // shared-dataset case at the end reads it back.
    void addStudent(const QString& id, const QString& name) {
        test::execOrFail(
            dm.database(),
            QStringLiteral("insert into student (stuid, name, 所在班级) values (?, ?, ?)"),
            {id, name, QStringLiteral("大一班")});
    }

    // The order of these two members matters: the data module is built from the folder of the
    // home, and it is destroyed first, before the home it works in.
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
};

} // namespace

// Runs each TEST_P of this fixture once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, DatasetTest, test::bothEngines(), test::engineName);

// Takes one table through the whole life of a record. The counts follow the dataset: 1 stored
// student, 2 after the append, still 2 after a cancelled insert, and 1 after the deletion.
TEST_P(DatasetTest, EditInsertCancelAndDeleteReachTheFileAtOnce) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    Dataset& ds = *dm.students.records;
    ASSERT_TRUE(ds.open());
    ASSERT_EQ(ds.recordCount(), 1);

    ASSERT_TRUE(ds.edit());
    ASSERT_TRUE(ds.setValue(QStringLiteral("name"), QStringLiteral("乙")));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(dm.database().exec(QStringLiteral("select name from student")).rows[0][0].toString(),
              QStringLiteral("乙"));

    // The new row counts at once, before anything is stored, so recordCount() already says 2 while
    // the table still holds 1.
    ASSERT_TRUE(ds.append());
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.recordCount(), 2);
    ds.setValue(QStringLiteral("stuid"), QStringLiteral("S2"));
    ds.setValue(QStringLiteral("birth"), QDate(2020, 5, 6));
    ASSERT_TRUE(ds.post());
    // A date without a time is stored as text with midnight added: 6 May 2020 becomes "2020-05-06
    // 00:00:00", and reading it through the dataset gives a date and time again.
    EXPECT_EQ(
        dm.database().exec(QStringLiteral("select birth from student where stuid='S2'")).rows[0][0],
        QStringLiteral("2020-05-06 00:00:00"));
    EXPECT_EQ(ds.value(QStringLiteral("birth")).toDateTime(),
              QDateTime(QDate(2020, 5, 6), QTime(0, 0)));

    // The current record is S2, which was posted without a name, so cancel() has to bring back an
    // empty name and not the text just typed.
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("name"), QStringLiteral("changed"));
    ds.cancel();
    EXPECT_TRUE(ds.value(QStringLiteral("name")).toString().isEmpty());

    ASSERT_TRUE(ds.insert());
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 2);

    // Which of the two students goes is left open; the dataset and the table only have to agree
    // that one remains.
    ASSERT_TRUE(ds.deleteRecord());
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(dm.database().exec(QStringLiteral("select count(*) from student")).rows[0][0].toInt(),
              1);
}

// A hook that returns false refuses the step: the call returns false, the dataset keeps the state
// it was in, and no error text is set. Callers can thus tell a refusal from an engine error by an
// empty lastError().
TEST_P(DatasetTest, HooksAbandonSilentlyAndKeepTheInput) {
    Dataset& ds = *dm.students.records;
    ASSERT_TRUE(ds.open());
    bool allowInsert = false;
    // The flag is captured by reference, so the same hook refuses the first append and lets the
    // second one through.
    ds.setBeforeInsert([&](Dataset&) { return allowInsert; });
    ds.setBeforePost(
        [](Dataset& d) { return !d.value(QStringLiteral("stuid")).toString().isEmpty(); });
    ds.setBeforeDelete([](Dataset&) { return false; });

    EXPECT_FALSE(ds.append());
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_TRUE(ds.lastError().isEmpty());

    allowInsert = true;
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("name"), QStringLiteral("kept"));
    // The student number is still empty, so the hook refuses. The dataset stays in Insert with the
    // typed name, and the same record can be completed and posted again below.
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.value(QStringLiteral("name")).toString(), QStringLiteral("kept"));
    ds.setValue(QStringLiteral("stuid"), QStringLiteral("S9"));
    ASSERT_TRUE(ds.post());

    // The count stays 1, the S9 record posted above.
    EXPECT_FALSE(ds.deleteRecord());
    EXPECT_EQ(ds.recordCount(), 1);
}

// The length is checked when the value is set, not when the record is posted. The field takes 2
// characters, so three are refused and one fits. Unlike a refusal by a hook, this one leaves an
// error text.
TEST_P(DatasetTest, TextLongerThanTheDeclaredFieldIsRefused) {
    Dataset& ds = *dm.students.records;
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    EXPECT_EQ(ds.field(QStringLiteral("性别")).length, 2);
    EXPECT_FALSE(ds.setValue(QStringLiteral("性别"), QStringLiteral("男女男")));
    EXPECT_FALSE(ds.lastError().isEmpty());
    EXPECT_TRUE(ds.setValue(QStringLiteral("性别"), QStringLiteral("男")));
}

// S1 has one award and S2 has two, so the detail's count shows which student it is following.
TEST_P(DatasetTest, DetailFollowsItsMasterAndNewRowsTakeTheMasterKey) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"));
    test::execOrFail(
        dm.database(),
        QStringLiteral(
            "insert into award (id, sorts) values ('S2', 'x'), ('S2', 'y'), ('S1', 'z')"));
    ASSERT_TRUE(dm.students.records->open());
    ASSERT_TRUE(dm.students.awards->open());
    // Moving the master is enough to change the detail's rows; the awards are not reopened by
    // hand. S1 gives the single row 'z', S2 the rows 'x' and 'y'.
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    EXPECT_EQ(dm.students.awards->recordCount(), 1);
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S2")));
    EXPECT_EQ(dm.students.awards->recordCount(), 2);
    // The link column is filled in by append() itself from the master's current record, S2, before
    // any value is set.
    ASSERT_TRUE(dm.students.awards->append());
    EXPECT_EQ(dm.students.awards->value(QStringLiteral("id")).toString(), QStringLiteral("S2"));
}

// The first record breaks the required-name rule from the start. If leaving an untouched edit ran
// the rules, they would refuse and the cursor could not get away from a record nobody changed.
TEST_P(DatasetTest, LeavingARecordStoresItOnlyWhenAFieldChanged) {
    addStudent(QStringLiteral("S1"), QString()); // an older record without a name
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"));
    Dataset& ds = *dm.students.records;
    ASSERT_TRUE(ds.open());
    int postsChecked = 0;
    // Counts its calls besides judging, so a case can tell "the rules were not run" from "the
    // rules ran and accepted".
    ds.setBeforePost([&](Dataset& d) {
        ++postsChecked;
        return !d.value(QStringLiteral("name")).toString().isEmpty(); // a required field
    });
    // Reads the table afresh at each call. A row comes back as one string with its columns joined,
    // such as "S1|甲".
    auto names = [&] {
        return test::sqlRows(dm.database(),
                             QStringLiteral("select stuid, name from student order by stuid"));
    };
    // What the table holds before the first case; each case in the list must leave it exactly so.
    const auto before = names();

    struct Case {
        const char* name;
        std::function<bool()> start; // puts the dataset in edit or insert state
        std::function<void()> type;  // what the user typed, if anything
        bool moves;                  // the cursor left the record
        int rulesRun;
        Dataset::State after;
    };
    // The third case changes the health field, which the hook does not look at. It is refused
    // because the name of S1 is empty: one changed field puts the whole record under the rules.
    const Case cases[] = {
        {"untouched edit goes back to browsing", [&] { return ds.edit(); }, [] {}, true, 0,
         Dataset::State::Browse},
        {"untouched insert is dropped", [&] { return ds.append(); }, [] {}, true, 0,
         Dataset::State::Browse},
        {"a change runs the rules, which refuse", [&] { return ds.edit(); },
         [&] { ds.setValue(QStringLiteral("health"), QStringLiteral("x")); }, false, 1,
         Dataset::State::Edit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case leaves the dataset in Edit, and first() would then try to store that
        // record. Cancelling first gives each case the same start, and the counter is reset after
        // the move so that it covers the case alone.
        ds.cancel();
        ASSERT_TRUE(ds.first());
        postsChecked = 0;
        ASSERT_TRUE(c.start()) << c.name;
        c.type();
        // Taken after start(), because an append makes the new row the current one; the move is
        // measured from there and not from the first record.
        const int from = ds.recNo();
        EXPECT_EQ(ds.next(), c.moves) << c.name;
        EXPECT_EQ(ds.recNo() != from, c.moves) << c.name;
        EXPECT_EQ(postsChecked, c.rulesRun) << c.name;
        EXPECT_EQ(ds.state(), c.after) << c.name;
        EXPECT_EQ(names(), before) << c.name << ": nothing stored";
    }

    // a change that the rules accept is stored on leaving
    ds.cancel();
    // The same record as before, now given the name it lacked. Leaving it with next() stores it
    // without a call to post().
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("name"), QStringLiteral("甲"));
    EXPECT_TRUE(ds.next());
    EXPECT_EQ(names().first(), QStringLiteral("S1|甲"));
}

// The master's move goes through the open detail record first. If the master moved before the
// detail was stored, the new award could end up with the wrong student, or its input would be
// lost.
TEST_P(DatasetTest, AChangedDetailIsStoredBeforeItsMasterMoves) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"));
    Dataset& students = *dm.students.records;
    Dataset& awards = *dm.students.awards;
    ASSERT_TRUE(students.open());
    ASSERT_TRUE(awards.open());
    // Shared with the hook by reference: false makes the detail's rules refuse, and setting it to
    // true later lets the same input through.
    bool accept = false;
    awards.setBeforePost([&](Dataset&) { return accept; });
    auto stored = [&] {
        return test::sqlRows(dm.database(), QStringLiteral("select id, sorts from award"));
    };

    // untouched: the master moves and nothing is stored
    ASSERT_TRUE(awards.append());
    ASSERT_TRUE(students.next());
    EXPECT_TRUE(stored().isEmpty());

    // changed but refused: the master stays and the input is kept
    ASSERT_TRUE(students.first());
    // The master is back on S1, so this award belongs to S1 from the moment it is appended.
    ASSERT_TRUE(awards.append());
    awards.setValue(QStringLiteral("sorts"), QStringLiteral("三好学生"));
    // It is the award's hook that refuses, yet the call that fails is the student's next(): the
    // refusal travels from the detail up to its master.
    EXPECT_FALSE(students.next());
    EXPECT_EQ(students.recNo(), 0);
    EXPECT_EQ(awards.state(), Dataset::State::Insert);
    EXPECT_EQ(awards.value(QStringLiteral("sorts")).toString(), QStringLiteral("三好学生"));

    // changed and accepted: stored under the master it was typed for
    accept = true;
    // The award typed above was not entered again. It is stored under S1 although the master ends
    // on S2, and S2 has no awards, hence the 0 below.
    EXPECT_TRUE(students.next());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("S1|三好学生")});
    EXPECT_EQ(awards.recordCount(), 0);
}

// The student's name and the receiver's name are looked up in other datasets, and the sum comes
// from a callback; none of the three is a value inserted into the charge table here.
TEST_P(DatasetTest, LookupAndCalculatedFieldsAreComputedOnRead) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    test::execOrFail(
        dm.database(),
        QStringLiteral("insert into charge (id, getman, studycharge, lifecharge) values "
                       "('S1', '0', 1000, 250), ('S1', '7', NULL, NULL)"));
    // The callback is told which row it works on and reads it with valueAt(), not from the cursor,
    // so a row can be computed without being the current one. An empty amount converts to 0: the
    // first row gives 1000 + 250 = 1250, the second 0.
    dm.students.fees->setCalcFields([](const Dataset& ds, int row, QVariantHash& calc) {
        calc.insert(QStringLiteral("calc"),
                    ds.valueAt(row, QStringLiteral("studycharge")).toDouble() +
                        ds.valueAt(row, QStringLiteral("lifecharge")).toDouble());
    });
    // The datasets the names are looked up in are opened before the fees that refer to them.
    ASSERT_TRUE(dm.students.records->open());
    ASSERT_TRUE(dm.accounts.users->open());
    ASSERT_TRUE(dm.students.fees->open());
    EXPECT_EQ(dm.students.fees->valueAt(0, QStringLiteral("stuname")).toString(),
              QStringLiteral("甲"));
    EXPECT_EQ(dm.students.fees->valueAt(0, QStringLiteral("receiverName")).toString(),
              QStringLiteral("admin"));
    // The second fee names receiver '7', for whom there is no account. A lookup without a match
    // gives a null value and not an error.
    EXPECT_TRUE(dm.students.fees->valueAt(1, QStringLiteral("receiverName")).isNull());
    EXPECT_EQ(dm.students.fees->valueAt(0, QStringLiteral("calc")).toDouble(), 1250.0);
    EXPECT_EQ(dm.students.fees->valueAt(1, QStringLiteral("calc")).toDouble(), 0.0);
}

// The names run against the numbers: S0 is n4, S3 is n1 and S4 is n0. Sorting by name therefore
// reverses the rows, and a bookmark that was merely a row number would point to another student.
TEST_P(DatasetTest, FilterBookmarksAndSortingSurviveAReopen) {
    for (int i = 0; i < 5; ++i)
        addStudent(QStringLiteral("S%1").arg(i), QStringLiteral("n%1").arg(4 - i));
    Dataset& ds = *dm.students.records;
    ASSERT_TRUE(ds.open());
    // Rows count from 0, so row 3 is S3. Its bookmark must lead back to S3 after a refresh, after
    // a sort that puts it on row 1, and after a close and a new opening.
    ASSERT_TRUE(ds.moveTo(3));
    const Dataset::Bookmark mark = ds.bookmark();
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.recNo(), 3);
    ds.sortBy(ds.fieldIndex(QStringLiteral("name")), Qt::AscendingOrder);
    EXPECT_EQ(ds.valueAt(0, QStringLiteral("name")).toString(), QStringLiteral("n0"));
    EXPECT_EQ(ds.bookmark(), mark); // the cursor stays on its record
    ds.close();
    ASSERT_TRUE(ds.open());
    EXPECT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.value(QStringLiteral("stuid")).toString(), QStringLiteral("S3"));

    test::execOrFail(dm.database(),
                     QStringLiteral("insert into charge (id) values ('S1'), ('S2'), ('S1')"));
    // The filter takes effect by two calls, one for the field and value and one to switch it on.
    // Two of the three charges belong to S1.
    dm.students.fees->setFilter(QStringLiteral("id"), QStringLiteral("S1"));
    dm.students.fees->setFiltered(true);
    ASSERT_TRUE(dm.students.fees->open());
    EXPECT_EQ(dm.students.fees->recordCount(), 2);
}

// The end flags are set by a step that finds no further record, not by arriving on the first or
// last one.
TEST_P(DatasetTest, CursorWalkSetsEofAndBof) {
    for (int i = 0; i < 3; ++i)
        addStudent(QStringLiteral("S%1").arg(i), QStringLiteral("n"));
    Dataset& ds = *dm.students.records;
    ASSERT_TRUE(ds.open());
    int seen = 0;
    // With three records the cursor goes 0, 1, 2, and the next() after that sets eof while the
    // cursor stays on 2. Were eof set on reaching the last record, the loop would count 2.
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(ds.recNo(), 2);
    ds.prior();
    ds.prior();
    // Two steps back from row 2 reach row 0 with bof still false; the third finds nothing before
    // it and sets the flag.
    EXPECT_FALSE(ds.bof());
    ds.prior();
    EXPECT_TRUE(ds.bof());
}

// The list shows the student's name beside the charge. An edit of a charge column has to reach the
// charge table although the rows come from a join.
TEST_P(DatasetTest, JoinedQueryWritesToItsFirstTable) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    test::execOrFail(dm.database(),
                     QStringLiteral("insert into charge (id, studycharge) values ('S1', 5)"));
    Dataset& ds = *dm.students.feeList;
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("name")).toString(), QStringLiteral("甲"));
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("studycharge"), 7.5);
    ASSERT_TRUE(ds.post()) << ds.lastError().toStdString();
    EXPECT_EQ(
        dm.database().exec(QStringLiteral("select studycharge from charge")).rows[0][0].toDouble(),
        7.5);
}

// The key is left unset, and after post() the dataset already holds the number the database gave,
// without a refresh. Its exact value is the engine's affair, so it need only be above 0.
TEST_P(DatasetTest, AutoIncrementColumnIsGivenByTheDatabase) {
    Dataset& ds = *dm.lists.nations;
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("nation"), QStringLiteral("汉族"));
    ASSERT_TRUE(ds.post());
    EXPECT_GT(ds.value(QStringLiteral("nationid")).toInt(), 0);
}

// The tester listens to the model's signals and ends the run on the first inconsistent one. It is
// attached before the dataset opens, so the opening, the append, the cancel, the sort, the
// deletion and the close all happen under its eyes.
TEST_P(DatasetTest, ModelFollowsTheDatasetUnderTheModelTester) {
    for (int i = 0; i < 3; ++i)
        addStudent(QStringLiteral("S%1").arg(i), QStringLiteral("n%1").arg(i));
    DatasetModel model(dm.students.records, {{QStringLiteral("stuid"), QStringLiteral("学号")},
                                             {QStringLiteral("name"), QStringLiteral("姓名")}});
    model.setEditable(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(dm.students.records->open());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("姓名"));
    // Writing through the model is an edit of the dataset, and it takes the dataset's own post()
    // to store it.
    ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("new"), Qt::EditRole));
    ASSERT_TRUE(dm.students.records->post());
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("new"));
    ASSERT_TRUE(dm.students.records->append());
    EXPECT_EQ(model.rowCount(), 4);
    dm.students.records->cancel();
    // The names are now n0, new and n2. In descending order "new" comes first, since the letter e
    // sorts after the digit 2.
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("new"));
    ASSERT_TRUE(dm.students.records->deleteRecord());
    dm.students.records->close();
    EXPECT_EQ(model.rowCount(), 0);
}

// The students are added as S2, S1, S3, so the order of the dataset differs from the sorted one
// and a sort that leaked into it would show on row 0.
TEST_P(DatasetTest, AGridLeavesTheDatasetOrderAloneAlsoWhenAHeaderIsClicked) {
    for (const char* id : {"S2", "S1", "S3"})
        addStudent(QString::fromLatin1(id), QStringLiteral("n"));
    ASSERT_TRUE(dm.students.records->open());
    DatasetModel model(dm.students.records, {{QStringLiteral("stuid"), QStringLiteral("学号")}});
    DataGrid grid(&model);
    EXPECT_EQ(dm.students.records->valueAt(0, QStringLiteral("stuid")).toString(),
              QStringLiteral("S2"));
    grid.sortByColumn(0, Qt::AscendingOrder); // the grid's order only
    // The grid's own model is asked here. It starts with S1 while the dataset behind it still
    // starts with S2, so a row number of the grid must not be used as a row number of the dataset.
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("S1"));
    EXPECT_EQ(dm.students.records->valueAt(0, QStringLiteral("stuid")).toString(),
              QStringLiteral("S2"));
}

// Only a statement's shape makes a list read-only: an aggregate is read as it is, while a list
// the engine cannot read as written (a server's view without the row identity) fails with the
// engine's words instead of opening read-only.
TEST_P(DatasetTest, AStatementTheEngineCannotRunIsAnErrorNotAReadOnlyList) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    ASSERT_TRUE(dm.database()
                    .exec(QStringLiteral("create view pupils as select stuid, name from student"))
                    .ok);
    // Only a statement is given, with no base table, so there is no table to store to and no row
    // identity is needed. The aggregate opens read-only and gives the single row n = 1.
    Dataset ds(dm.database(), QStringLiteral("pupils"));
    ds.setStatement(QStringLiteral("select count(*) as n from pupils"));
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
    EXPECT_TRUE(ds.isReadOnly());
    EXPECT_EQ(ds.value(QStringLiteral("n")).toInt(), 1);
    if (GetParam() == Engine::PostgreSql) {
        ds.close();
        // rows of the view, which has no row identities on a server
        ds.setBaseTable(QStringLiteral("pupils"));
        // Now that the view is declared as the base table, its rows must be identified, and on a
        // server the view has nothing to identify them by. The opening fails as a whole.
        ds.setStatement(QStringLiteral("select * from pupils"));
        EXPECT_FALSE(ds.open());
        EXPECT_FALSE(ds.lastError().isEmpty());
    }
}

// A refresh or a new statement leaves the record being typed as a move does: a change the
// rules refuse stays, with the dataset as it was; a valid one is stored first.
TEST_P(DatasetTest, ReopeningLeavesTheRecordFirstAndARefusalStopsIt) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"));
    Dataset ds(dm.database(), QStringLiteral("students"));
    ds.setStatement(QStringLiteral("select * from student"));
    ds.setBaseTable(QStringLiteral("student"));
    ds.setWritable(true);
    ds.setBeforePost([](Dataset& d) { return !d.text(QStringLiteral("name")).isEmpty(); });
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.edit());
    ASSERT_TRUE(ds.setValue(QStringLiteral("name"), QString()));
    // Both calls try to leave the record first, and the hook refuses the empty name. The old
    // statement is still in place afterwards, so the new one must not be taken over before the
    // record has been left.
    EXPECT_FALSE(ds.refresh());
    EXPECT_FALSE(ds.reopen(QStringLiteral("select * from student where stuid = 'S2'")));
    EXPECT_TRUE(ds.isModified());
    EXPECT_EQ(ds.statement(), QStringLiteral("select * from student"));
    EXPECT_TRUE(ds.lastError().isEmpty()) << "a refusal is not an engine error";

    ASSERT_TRUE(ds.setValue(QStringLiteral("name"), QStringLiteral("丙")));
    // The record is stored and then read again. In the other order the row would come back with
    // the old name 甲.
    ASSERT_TRUE(ds.reopen(QStringLiteral("select * from student where stuid = 'S1'")));
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("name")), QStringLiteral("丙"));
}

// Whether a dataset stores, where, and its columns' types come from what it declares; its
// statement's shape says nothing about them.
TEST_P(DatasetTest, WhatADatasetMayDoIsDeclaredNotReadFromItsStatement) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    // One way to declare a dataset and what should follow from it. The type of the birth column
    // tells whether the declared table's field types were used: Any without a base table, Date
    // with one.
    struct Case {
        const char* what;
        QString baseTable;
        bool writable;
        QString statement;
        bool readOnly;
        FieldType birth;
    };
    const QString wholeRows = QStringLiteral("select * from student");
    // The first case reads the student table but declares nothing, so it stays read-only with
    // untyped columns. The last one selects two columns with a condition and can still be edited,
    // because it declares its table.
    const QList<Case> cases{
        {"nothing declared", {}, false, wholeRows, true, FieldType::Any},
        {"rows of a table, read only", QStringLiteral("student"), false, wholeRows, true,
         FieldType::Date},
        {"rows of a table that stores", QStringLiteral("student"), true, wholeRows, false,
         FieldType::Date},
        {"some columns of the rows", QStringLiteral("student"), true,
         QStringLiteral("select stuid, birth from student where 1 = 1"), false, FieldType::Date},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no declaration is carried over from the one before.
        Dataset ds(dm.database(), QStringLiteral("declared"));
        ds.setStatement(c.statement);
        ds.setBaseTable(c.baseTable);
        ds.setWritable(c.writable);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
        EXPECT_EQ(ds.isReadOnly(), c.readOnly);
        EXPECT_EQ(ds.field(QStringLiteral("birth")).type, c.birth);
        EXPECT_EQ(ds.edit(), !c.readOnly);
        ds.cancel();
    }
}

// A window's search reopens a shared dataset with its own statement: the dataset stays what the
// data module declared.
TEST_P(DatasetTest, AReopenedSharedDatasetKeepsItsDeclaration) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"));
    Dataset& records = *dm.students.records;
    ASSERT_TRUE(records.open());
    // The new statement brings its own bound value. The fetch mode, the base table and the right
    // to store are not given again, and the checks below rely on the first declaration still
    // holding.
    ASSERT_TRUE(records.reopen(QStringLiteral("select * from student where stuid = ?"),
                               {QStringLiteral("S2")}));
    ASSERT_EQ(records.recordCount(), 1);
    EXPECT_EQ(records.fetchMode(), FetchMode::ColumnsAtOpening);
    EXPECT_EQ(records.text(QStringLiteral("所在班级")), QStringLiteral("大一班"));
    ASSERT_TRUE(records.edit());
    ASSERT_TRUE(records.setValue(QStringLiteral("家庭地址"), QStringLiteral("幸福路")));
    ASSERT_TRUE(records.post()) << records.lastError().toStdString();
    // value(0) gives an empty value when there is no such row, so a missing record shows as a
    // failed comparison and not as a crash.
    EXPECT_EQ(dm.database()
                  .exec(QStringLiteral("select 家庭地址 from student where stuid = 'S2'"))
                  .rows.value(0)
                  .value(0)
                  .toString(),
              QStringLiteral("幸福路"));
}
