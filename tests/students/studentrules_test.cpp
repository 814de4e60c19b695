/*
 * Checks the student rules from outside: each test stores, edits or deletes through the datasets,
 * then reads the tables back and looks at the messages shown. It follows the student row, its
 * register row in tmp and the detail lists kept for the student. A store refused by a rule must
 * show one message and leave the input open, while a failure of the database must show none and
 * leave its text in lastError(). The register has to follow the student's number, but a broken
 * register must not stop the student.
 */
#include "studentfixture.h"
#include "support/failingsql.h"
#include "support/sqlrows.h"

using namespace zlv;
using namespace zlv::test;

namespace {

const QString kRequiredFieldsMissing = QStringLiteral("用户你好：\r\r必填信息不能为空！");
const QString kDuplicateStudentNumber =
    QStringLiteral("用户你好：\r\r对不起，学生编号不能重复！   ");
// The two texts for a new student state the length of the number, the two for an edit below do
// not, so a test can tell which of the checks refused. The student number has one text for both.
const QString kDuplicateCardNumberOnInsert =
    QStringLiteral("用户你好：\r\r对不起，接送卡号(共6位)不能重复！   ");
const QString kDuplicateCardIdOnInsert =
    QStringLiteral("用户你好：\r\r对不起，接送卡ID号(共10位)不能重复！   ");
const QString kDuplicateCardNumber = QStringLiteral("用户你好：\r\r对不起，接送卡号不能重复！   ");
const QString kDuplicateCardId = QStringLiteral("用户你好：\r\r对不起，接送卡ID号不能重复！   ");
const QString kConfirmDeleteRecord = QStringLiteral("用户你好：\r\r您确定要删除当前记录吗？   ");
// Asked when the student itself is to be deleted, as from the Resume page below; the text above
// comes on the pages of the detail lists.
const QString kConfirmDeleteDetail = QStringLiteral("您确定要删除当前记录吗？！");

// The rules hold alike on the file and on a server database.
using StudentRulesTest = StudentFixtureOnEngines;

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StudentRulesTest, bothEngines(), engineName);

TEST_P(StudentRulesTest, NewStudentsTakeTheFirstFreeSlotInFourDigits) {
    struct Case {
        QStringList taken;
        QString expected;
    };
    // The slot is the lowest gap, not the highest plus one: with 0002 and 0003 taken it is 0001,
    // with 0001 and 0099 taken it is 0002.
    const QList<Case> cases{
        {{}, QStringLiteral("0001")},
        {{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")},
         QStringLiteral("0004")},
        {{QStringLiteral("0002"), QStringLiteral("0003")}, QStringLiteral("0001")},
        {{QStringLiteral("0001"), QStringLiteral("0099")}, QStringLiteral("0002")}};
    for (const Case& c : cases) {
        SCOPED_TRACE("taken " + c.taken.join(u',').toStdString());
        execOrFail(dm.database(), QStringLiteral("delete from tmp"));
        // S1 is added in every round, so the one from the round before has to go, or it would be
        // refused as a duplicate.
        execOrFail(dm.database(), QStringLiteral("delete from student"));
        reopen(dm.students.records);
        // The slots are given to numbers such as x0001 that no student has: a slot counts as taken
        // by its row in tmp, whoever it belongs to.
        for (const QString& slot : c.taken)
            addSlot(QStringLiteral("x") + slot, slot);
        // The blanks typed around the number and after the name must not reach the register: its
        // row is found as S1 and holds 小明.
        ASSERT_TRUE(insertStudent(QStringLiteral(" S1 "), QStringLiteral("小明 "),
                                  QStringLiteral("0000000001"), QStringLiteral("100001"),
                                  QStringLiteral("大一班")));
        // In tmp, per_id is the slot; the student's own per_id goes to per_kqid, here 0000000001.
        EXPECT_EQ(
            rows(QStringLiteral("select per_id, per_name, per_card, per_kqid, per_class, per_yes "
                                "from tmp where stuid = 'S1'")),
            QStringList{c.expected + QStringLiteral("|小明|100001|0000000001|大一班|N")})
            << c.taken.join(u',').toStdString();
    }
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Four digits are the least width, not a limit: with 0001 to 9999 taken the next slot is 10000,
// neither cut nor refused. In the filling statement 12 becomes 00012, and its last four characters
// give 0012.
TEST_P(StudentRulesTest, SlotsAboveNineThousandNineHundredNinetyNineAreWrittenWhole) {
    // 0001 to 9999, padded in words both engines know
    ASSERT_TRUE(dm.database()
                    .exec(QStringLiteral(
                        "with recursive n(i) as (select 1 union all select i + 1 from n "
                        "where i < 9999) insert into tmp (per_id) select substr('000' || i, "
                        "length('000' || i) - 3) from n"))
                    .ok);
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    EXPECT_EQ(rows(QStringLiteral("select per_id from tmp where stuid = 'S1'")),
              QStringList{QStringLiteral("10000")});
}

TEST_P(StudentRulesTest, AnEmptyClassIsUnassignedOnlyWhenTheRegisterRowIsCreated) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    // The student was stored without a class; creating the register row puts 未分班 in its place.
    EXPECT_EQ(rows(QStringLiteral("select per_class from tmp")),
              QStringList{QStringLiteral("未分班")});

    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    ASSERT_TRUE(store(*dm.students.records));
    // The edit writes the class as the student has it, so the empty value replaces 未分班. The slot
    // 0001 stays, since the row is updated and not made anew.
    EXPECT_EQ(rows(QStringLiteral("select per_name, per_class, per_id from tmp")),
              QStringList{QStringLiteral("乙||0001")});
}

TEST_P(StudentRulesTest, RequiredFieldsRefuseEmptyButAcceptBlanks) {
    const QStringList fields{QStringLiteral("stuid"), QStringLiteral("name"),
                             QStringLiteral("per_id"), QStringLiteral("per_card")};
    // Each round leaves out one of the four fields and fills the others with "v" and the field's
    // name, for example vname.
    for (const QString& missing : fields) {
        fake.messages.shown.clear();
        ASSERT_TRUE(dm.students.records->append());
        for (const QString& f : fields)
            if (f != missing)
                dm.students.records->setValue(f, QStringLiteral("v") + f);
        EXPECT_FALSE(store(*dm.students.records)) << missing.toStdString();
        // The refusal must not cost any input: the record is still being inserted and name still
        // reads vname, or is empty in the round that left it out.
        EXPECT_EQ(dm.students.records->state(), Dataset::State::Insert);
        EXPECT_EQ(dm.students.records->value(QStringLiteral("name")).toString(),
                  missing == QStringLiteral("name") ? QString() : QStringLiteral("vname"));
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, kRequiredFieldsMissing);
        EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("提示信息"));
        EXPECT_EQ(fake.messages.shown[0].icon, QMessageBox::Information);
        // Drops the refused record, so that the next round starts a new one and not a second
        // attempt at this one.
        dm.students.records->cancel();
    }
    // blanks are content; the register receives the trimmed, empty value
    fake.messages.shown.clear();
    // Two blanks pass here, so the required fields are tested as typed and not trimmed.
    EXPECT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("  "), QStringLiteral("1"),
                              QStringLiteral("1")));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select per_name from tmp")), QStringList{QString()});
}

TEST_P(StudentRulesTest, NewStudentsMustNotRepeatAnyOfTheThreeNumbers) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("100001"),
               QStringLiteral("000000001"));
    reopen(dm.students.records);
    struct Case {
        QString stuid, cardId, card, message;
    };
    // Each of the first three cases repeats one stored number with blanks or a tab around it and
    // keeps the other two free, so the message shows which comparison refused. " S1\t" has to
    // match S1.
    const QList<Case> cases{
        {QStringLiteral(" S1\t"), QStringLiteral("2"), QStringLiteral("2"),
         kDuplicateStudentNumber},
        {QStringLiteral("S2"), QStringLiteral("2"), QStringLiteral("100001 "),
         kDuplicateCardNumberOnInsert},
        {QStringLiteral("S2"), QStringLiteral(" 000000001"), QStringLiteral("2"),
         kDuplicateCardIdOnInsert},
        // the student number is tested first
        {QStringLiteral("S1"), QStringLiteral("000000001"), QStringLiteral("100001"),
         kDuplicateStudentNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stuid + u'/' + c.cardId + u'/' + c.card).toStdString());
        fake.messages.shown.clear();
        EXPECT_FALSE(insertStudent(c.stuid, QStringLiteral("乙"), c.cardId, c.card));
        EXPECT_EQ(dm.students.records->state(), Dataset::State::Insert);
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, c.message);
        // A taken number warns, whereas a missing one only informs.
        EXPECT_EQ(fake.messages.shown[0].icon, QMessageBox::Warning);
        dm.students.records->cancel();
    }
    // S1 was written by plain SQL and has no register row, so any row found here would have come
    // from one of the refused students.
    EXPECT_TRUE(rows(QStringLiteral("select * from tmp")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from student")),
              QStringList{QStringLiteral("1")});
}

TEST_P(StudentRulesTest, AnEditUpdatesTheRegisterRowOfTheStudent) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1"), QStringLiteral("大一班")));
    // Has no register row and must not get one through the edit of S1: a single row is expected at
    // the end.
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
               QStringLiteral("2"));
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("丙"));
    dm.students.records->setValue(QStringLiteral("所在班级"), QStringLiteral(" 大二班 "));
    ASSERT_TRUE(store(*dm.students.records));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    // The class arrives trimmed, and the slot is still 0001: an edit keeps the row and takes no
    // new slot.
    EXPECT_EQ(rows(QStringLiteral("select stuid, per_name, per_class, per_id from tmp")),
              QStringList{QStringLiteral("S1|丙|大二班|0001")});
}

TEST_P(StudentRulesTest, ChangedNumbersAreTestedAgainstOtherStudents) {
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("200002"),
               QStringLiteral("0000000002"));
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"),
                              QStringLiteral("0000000001"), QStringLiteral("100001")));
    struct Case {
        QString field, typed, message;
    };
    // Each value belongs to S2. Edits are refused with the shorter card texts, unlike new
    // students.
    const QList<Case> cases{
        {QStringLiteral("stuid"), QStringLiteral("S2"), kDuplicateStudentNumber},
        {QStringLiteral("per_id"), QStringLiteral("0000000002"), kDuplicateCardId},
        {QStringLiteral("per_card"), QStringLiteral("200002"), kDuplicateCardNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + u'=' + c.typed).toStdString());
        fake.messages.shown.clear();
        ASSERT_TRUE(dm.students.records->edit());
        dm.students.records->setValue(c.field, c.typed);
        EXPECT_FALSE(store(*dm.students.records));
        EXPECT_EQ(dm.students.records->state(), Dataset::State::Edit);
        // The refused value stays in the record for the user to correct, instead of falling back
        // to the stored one.
        EXPECT_EQ(dm.students.records->value(c.field).toString(), c.typed);
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, c.message);
        // the next attempt compares again
        fake.messages.shown.clear();
        EXPECT_FALSE(store(*dm.students.records));
        EXPECT_EQ(fake.messages.texts(), QStringList{c.message});
        dm.students.records->cancel();
    }
    // a number typed again as it is stored is not tested
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("per_card"), QStringLiteral("100001"));
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("丁"));
    EXPECT_TRUE(store(*dm.students.records));
}

// Each store of an edit has to make its own check. A rule that checked only the first edit of a
// field would pass S1 to S3 and then let the second change, to S2, through.
TEST_P(StudentRulesTest, EveryStoreOfAnEditIsCheckedForTakenNumbersIgnoringCase) {
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("200002"),
               QStringLiteral("0000000002"));
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"),
                              QStringLiteral("0000000001"), QStringLiteral("100001")));
    // first edit of the box in this visit, stored
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("stuid"), QStringLiteral("S3"));
    ASSERT_TRUE(store(*dm.students.records));
    struct Case {
        QString field, typed, message;
    };
    // The clash must be found through case and blanks: s2 meets S2, and " 200002 " meets 200002.
    const QList<Case> cases{
        // a second edit of the same box is checked as well
        {QStringLiteral("stuid"), QStringLiteral("S2"), kDuplicateStudentNumber},
        {QStringLiteral("stuid"), QStringLiteral("s2"), kDuplicateStudentNumber},
        {QStringLiteral("per_id"), QStringLiteral("0000000002"), kDuplicateCardId},
        {QStringLiteral("per_card"), QStringLiteral(" 200002 "), kDuplicateCardNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + u'=' + c.typed).toStdString());
        fake.messages.shown.clear();
        ASSERT_TRUE(dm.students.records->edit());
        dm.students.records->setValue(c.field, c.typed);
        EXPECT_FALSE(store(*dm.students.records)) << c.typed.toStdString();
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, c.message);
        dm.students.records->cancel();
    }
    EXPECT_EQ(rows(QStringLiteral("select stuid from student order by stuid")),
              (QStringList{QStringLiteral("S2"), QStringLiteral("S3")}));
    // The register row went along from S1 to S3 with the first store, and none of the refused
    // edits moved it again.
    EXPECT_EQ(rows(QStringLiteral("select stuid from tmp")), QStringList{QStringLiteral("S3")});
    // its own numbers are no obstacle
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("丁"));
    EXPECT_TRUE(store(*dm.students.records));
}

// The register row has to be looked up by S1, the number before this store. A search for S9 would
// find nothing, and the row would stay behind under a number that no student has.
TEST_P(StudentRulesTest, ANewStudentNumberMovesTheRegisterRowFoundByTheOldNumber) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("stuid"), QStringLiteral("S9"));
    ASSERT_TRUE(store(*dm.students.records));
    EXPECT_EQ(rows(QStringLiteral("select stuid, per_id from tmp")),
              QStringList{QStringLiteral("S9|0001")});
}

TEST_P(StudentRulesTest, InsertOnADetailPageStartsADetailEntryInItsWindow) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
               QStringLiteral("1"));
    reopen(dm.students.records);
    window.page = StudentPage::Fees;
    // No page is really shown in this test, so it makes this call itself.
    rules->filterFeesToStudent();
    for (StudentPage page : {StudentPage::StatusChanges, StudentPage::Awards, StudentPage::Fees,
                             StudentPage::Tracking}) {
        window.page = page;
        window.detailWindows.clear();
        Dataset* detail = detailDatasetOf(dm, page);
        // Inactive to begin with, so a window that was never opened cannot pass for one that found
        // a new entry.
        Dataset::State stateInWindow = Dataset::State::Inactive;
        // Runs while insert() is still under way. The new entry must exist before the window
        // opens, as the window is there to fill it in.
        window.onDetailWindow = [&] {
            stateInWindow = detail->state();
            detail->cancel(); // the user closes the detail window
        };
        // False because no student was started: the page turned the insert into a detail entry,
        // and the student list keeps its one record.
        EXPECT_FALSE(dm.students.records->insert());
        EXPECT_EQ(window.detailWindows, QList<StudentPage>{page});
        EXPECT_EQ(stateInWindow, Dataset::State::Insert);
        EXPECT_EQ(dm.students.records->recordCount(), 1);
        EXPECT_EQ(dm.students.records->state(), Dataset::State::Browse);
        // afterwards the list is put into edit state: on an empty list a new entry
        EXPECT_EQ(detail->state(), Dataset::State::Insert);
        // Removes the entry started after the window had closed, so that nothing is left open when
        // the page changes.
        detail->cancel();
    }
    EXPECT_EQ(window.focusRequests, 0);

    // Comments is not among the diverted pages: a real new student starts here, yet the focus
    // stays where it is.
    window.page = StudentPage::Comments;
    EXPECT_TRUE(dm.students.records->insert());
    EXPECT_EQ(dm.students.records->state(), Dataset::State::Insert);
    EXPECT_EQ(window.focusRequests, 0);
    dm.students.records->cancel();
    window.page = StudentPage::Basic;
    // Only on the Basic page does a new student also move the focus to the number, which makes
    // this the first request of the test.
    EXPECT_TRUE(dm.students.records->insert());
    EXPECT_EQ(window.focusRequests, 1);
}

TEST_P(StudentRulesTest, DeleteOnADetailPageAsksAndNeverDeletesTheStudent) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
               QStringLiteral("1"));
    execOrFail(dm.database(),
               QStringLiteral("insert into award (id, sorts) values ('S1', '小红花奖')"));
    reopen(dm.students.records);
    // `awardsLeft` is the count after the case and carries on from the one before: No keeps the
    // award, the first Yes removes it, and the second Yes finds an empty list, still asks and
    // changes nothing.
    struct Case {
        StudentPage page;
        QMessageBox::StandardButton answer;
        int awardsLeft;
    };
    // the fees page has no fee: the question comes all the same and nothing goes
    const QList<Case> cases{{StudentPage::Fees, QMessageBox::Yes, 1},
                            {StudentPage::Awards, QMessageBox::No, 1},
                            {StudentPage::Awards, QMessageBox::Yes, 0},
                            {StudentPage::Awards, QMessageBox::Yes, 0},
                            {StudentPage::Tracking, QMessageBox::Yes, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << int(c.page) << ", answer " << int(c.answer));
        window.page = c.page;
        rules->filterFeesToStudent();
        fake.messages.shown.clear();
        // Queued first, because deleteRecord() asks its question and takes the answer before it
        // returns.
        fake.messages.answers.enqueue(c.answer);
        // False even in the case that removes an award: the result speaks of the student, who
        // stays in every case.
        EXPECT_FALSE(dm.students.records->deleteRecord());
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, kConfirmDeleteRecord);
        EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(rows(QStringLiteral("select count(*) from award")),
                  QStringList{QString::number(c.awardsLeft)});
        EXPECT_EQ(dm.students.records->recordCount(), 1);
    }
}

TEST_P(StudentRulesTest, DeletingAStudentRemovesTheRegisterRowAndKeepsTheHistories) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    // Written by plain SQL with nothing but the id, so no rule asks for the type or the other
    // fields of these rows.
    for (const char* table : {"award", "modhistory", "teachcase", "charge"})
        execOrFail(dm.database(),
                   QStringLiteral("insert into %1 (id) values ('S1')").arg(QLatin1String(table)));
    window.page = StudentPage::Resume;
    fake.messages.answers.enqueue(QMessageBox::No);
    // After No the delete counts as refused and the list is unchanged; the same student is then
    // deleted below.
    EXPECT_FALSE(dm.students.records->deleteRecord());
    EXPECT_EQ(dm.students.records->recordCount(), 1);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].text, kConfirmDeleteDetail);

    fake.messages.answers.enqueue(QMessageBox::Yes);
    EXPECT_TRUE(dm.students.records->deleteRecord());
    EXPECT_EQ(dm.students.records->recordCount(), 0);
    // With its register row gone, the student no longer holds a slot, which a later student may
    // take.
    EXPECT_TRUE(rows(QStringLiteral("select * from tmp")).isEmpty());
    // One row was written to each of the four tables, so the sum is 4 only if the delete touched
    // none of them.
    EXPECT_EQ(rows(QStringLiteral("select (select count(*) from award) + (select count(*) from "
                                  "modhistory) + (select count(*) from teachcase) + (select "
                                  "count(*) from charge)")),
              QStringList{QStringLiteral("4")});
}

TEST_P(StudentRulesTest, RegisterFailuresNeverStopOrSpoilTheStudent) {
    // From here every statement on the register fails, and the insert, the edit and the delete
    // must succeed all the same. On PostgreSQL a failed statement makes the whole transaction
    // unusable unless a savepoint is rolled back, so there the test also shows that the student's
    // own write survives the failure.
    execOrFail(dm.database(), QStringLiteral("drop table tmp"));
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    ASSERT_TRUE(store(*dm.students.records));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    // Reads all the values and not just the count, since a failed register statement must not
    // spoil the student's row either.
    EXPECT_EQ(rows(QStringLiteral("select stuid, name, per_id, per_card from student")),
              QStringList{QStringLiteral("S1|乙|1|1")});
    fake.messages.answers.enqueue(QMessageBox::Yes);
    EXPECT_TRUE(dm.students.records->deleteRecord());
    EXPECT_TRUE(rows(QStringLiteral("select * from student")).isEmpty());
}

TEST_P(StudentRulesTest, AStudentTheDatabaseCannotStoreLeavesTheRegisterAsItWas) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    // The whole table is kept for comparison at the end. The underscore is needed because
    // `register` is a reserved word in C++.
    const QStringList register_ = rows(QStringLiteral("select * from tmp"));
    // The student's numbers are free and the register works; only the write to the student table
    // fails, with an error of the engine and not a rule's refusal.
    ASSERT_TRUE(
        refuseInserts(dm.database(), QStringLiteral("student"), QStringLiteral("disk full")));
    ASSERT_TRUE(
        refuseUpdates(dm.database(), QStringLiteral("student"), QStringLiteral("disk full")));
    // a new student and a new card number of an old one: neither reaches the register alone
    EXPECT_FALSE(insertStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
                               QStringLiteral("2")));
    EXPECT_TRUE(dm.students.records->lastError().contains(QStringLiteral("disk full")));
    dm.students.records->cancel();
    // Looked up explicitly, so that the edit does not depend on where the cancelled insert left
    // the list.
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("per_card"), QStringLiteral("9"));
    EXPECT_FALSE(store(*dm.students.records));
    // S2 has no slot and S1's card number is not 9 there: whatever was written to the register for
    // a store that failed has to be undone with it.
    EXPECT_EQ(rows(QStringLiteral("select * from tmp")), register_);
}

TEST_P(StudentRulesTest, AwardsAndStatusChangesNeedTheirType) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
               QStringLiteral("1"));
    reopen(dm.students.records);
    // The two lists follow the same rule, each with its own type field. A remark alone does not
    // make an entry complete.
    for (auto [ds, field] : {std::pair{dm.students.awards, QStringLiteral("sorts")},
                             std::pair{dm.students.statusChanges, QStringLiteral("modsorts")}}) {
        fake.messages.shown.clear();
        ASSERT_TRUE(ds->append());
        ds->setValue(QStringLiteral("remark"), QStringLiteral("备注"));
        EXPECT_FALSE(store(*ds));
        EXPECT_EQ(ds->state(), Dataset::State::Insert);
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text,
                  QStringLiteral("用户你好：\r\r对不起，必填信息不能为空！  "));
        EXPECT_EQ(fake.messages.shown[0].icon, QMessageBox::Information);
        // Completes the very entry that was refused, without starting again. The type is free text
        // and need not come from a list.
        ds->setValue(field, QStringLiteral("自定义类型"));
        EXPECT_TRUE(store(*ds));
    }
    // The test never sets the id; S1 comes from the student that was current when the entry was
    // started.
    EXPECT_EQ(rows(QStringLiteral("select id, sorts from award")),
              QStringList{QStringLiteral("S1|自定义类型")});
    EXPECT_EQ(rows(QStringLiteral("select id, modsorts from modhistory")),
              QStringList{QStringLiteral("S1|自定义类型")});
}

// An edit tests the numbers it changes, compared with the row as stored; a number two
// rows shared before (a database this program did not create) does not stop other changes.
TEST_P(StudentRulesTest, AnEditTestsOnlyTheNumbersItChangesFromTheStoredRow) {
    // S1 and S2 share both card numbers. Plain SQL is what makes this possible, as the rules would
    // refuse the second of them.
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("100001"),
               QStringLiteral("0000000001"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("100001"),
               QStringLiteral("0000000001"));
    addStudent(QStringLiteral("S3"), QStringLiteral("丙"), QStringLiteral("300003"),
               QStringLiteral("0000000003"));
    reopen(dm.students.records);
    Dataset* stu = dm.students.records;
    ASSERT_TRUE(stu->locate(QStringLiteral("stuid"), QStringLiteral("S1")));

    // the phone, the number and a typed copy of the shared numbers: none of them is refused
    struct Stored {
        QString field, typed;
    };
    // The cases build on each other: after the second one the student is S9, and the last two edit
    // that record. " 100001 " equals the stored card number once trimmed, so it counts as
    // unchanged and the clash with S2 is not looked at.
    const QList<Stored> stored{{QStringLiteral("家庭电话"), QStringLiteral("12345678")},
                               {QStringLiteral("stuid"), QStringLiteral("S9")},
                               {QStringLiteral("per_card"), QStringLiteral(" 100001 ")},
                               {QStringLiteral("per_id"), QStringLiteral("0000000001")}};
    for (const Stored& c : stored) {
        ASSERT_TRUE(stu->edit());
        stu->setValue(c.field, c.typed);
        EXPECT_TRUE(store(*stu)) << c.field.toStdString();
        EXPECT_TRUE(fake.messages.shown.isEmpty()) << c.field.toStdString();
        // Nothing is open after a store that succeeded; had one failed, its edit would otherwise
        // run into the next case.
        stu->cancel();
    }
    // Searched by name, because the number is S9 by now.
    EXPECT_EQ(rows(QStringLiteral("select stuid, 家庭电话 from student where name = '甲'")),
              QStringList{QStringLiteral("S9|12345678")});

    // a changed number is tested against every other row, the shared one as well
    struct Refused {
        QString field, typed, message;
    };
    // 300003 and 0000000003 belong to S3, and s2 meets S2 without regard to case. The record still
    // shares its old card numbers with S2, which must not hide these clashes.
    const QList<Refused> refused{
        {QStringLiteral("per_card"), QStringLiteral("300003"), kDuplicateCardNumber},
        {QStringLiteral("per_id"), QStringLiteral("0000000003"), kDuplicateCardId},
        {QStringLiteral("stuid"), QStringLiteral("s2"), kDuplicateStudentNumber}};
    for (const Refused& c : refused) {
        fake.messages.shown.clear();
        ASSERT_TRUE(stu->edit());
        stu->setValue(c.field, c.typed);
        EXPECT_FALSE(store(*stu)) << c.typed.toStdString();
        EXPECT_EQ(fake.messages.texts(), QStringList{c.message});
        EXPECT_TRUE(stu->lastError().isEmpty()) << "a rule's refusal is no database error";
        EXPECT_EQ(stu->value(c.field).toString(), c.typed) << "the input stays";
        stu->cancel();
    }
}

// The register row is the one of the number the record has in the database before
// this store, however often the number is corrected while the window stays on the record.
TEST_P(StudentRulesTest, EveryCorrectionOfTheNumberMovesTheRegisterRow) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    // A bystander with a register row of its own. It must read S7||0007 after every round, which
    // would show up an update that hits more than the one row; its name is empty because addSlot()
    // fills only two columns.
    addStudent(QStringLiteral("S7"), QStringLiteral("乙"), QStringLiteral("7"),
               QStringLiteral("7"));
    addSlot(QStringLiteral("S7"), QStringLiteral("0007"));
    Dataset* stu = dm.students.records;
    // " S3 " is typed with blanks while the register holds S3, so the change to S4 finds the row
    // only if the old number is trimmed for the search.
    for (const char* typed : {"S2", " S3 ", "S4"}) {
        ASSERT_TRUE(stu->edit());
        stu->setValue(QStringLiteral("stuid"), QString::fromLatin1(typed));
        ASSERT_TRUE(store(*stu)) << typed;
        const QString number = QString::fromLatin1(typed).trimmed();
        // A second store on the same record, this time with the number unchanged. It must find the
        // register row under the number just stored and not under the one the record had when the
        // test began.
        ASSERT_TRUE(stu->edit());
        stu->setValue(QStringLiteral("name"), QStringLiteral("丙") + number);
        ASSERT_TRUE(store(*stu)) << typed;
        EXPECT_EQ(rows(QStringLiteral("select stuid, per_name, per_id from tmp order by per_id")),
                  (QStringList{number + QStringLiteral("|丙") + number + QStringLiteral("|0001"),
                               QStringLiteral("S7||0007")}))
            << typed;
    }
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// A uniqueness check (or, on a server, the table's lock) that the database cannot
// run refuses the store with the engine's message; a store that changes no number needs none.
TEST_P(StudentRulesTest, AUniquenessCheckTheDatabaseCannotRunRefusesTheStore) {
    ASSERT_TRUE(insertStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                              QStringLiteral("1")));
    // another row, so that the check compares with some row (a server tests the row identity
    // first and would otherwise never run the comparison)
    addStudent(QStringLiteral("S9"), QStringLiteral("丁"), QStringLiteral("9"),
               QStringLiteral("9"));
    // Only comparisons that ignore case fail from here on; the plain queries below still work and
    // can show what was stored.
    ASSERT_TRUE(
        failCaseInsensitiveComparisons(dm.database(), QStringLiteral("database is locked")));
    Dataset* stu = dm.students.records;
    for (const char* field : {"stuid", "per_id", "per_card"}) {
        ASSERT_TRUE(stu->edit());
        // No row has the value 2, so the refusal can come only from the check that failed and not
        // from a real clash.
        stu->setValue(QString::fromLatin1(field), QStringLiteral("2"));
        EXPECT_FALSE(store(*stu)) << field;
        EXPECT_TRUE(stu->lastError().contains(QStringLiteral("database is locked")))
            << field << ": " << stu->lastError().toStdString();
        EXPECT_EQ(stu->state(), Dataset::State::Edit) << "the input stays";
        EXPECT_EQ(stu->value(QString::fromLatin1(field)).toString(), QStringLiteral("2"));
        stu->cancel();
    }
    // A new student takes the same way: a check that gives no answer must not be read as "the
    // number is free".
    EXPECT_FALSE(insertStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
                               QStringLiteral("2")));
    EXPECT_TRUE(stu->lastError().contains(QStringLiteral("database is locked")));
    EXPECT_EQ(stu->state(), Dataset::State::Insert);
    stu->cancel();
    EXPECT_TRUE(fake.messages.shown.isEmpty()) << "the window shows the engine's message";
    EXPECT_EQ(rows(QStringLiteral("select stuid, per_id, per_card from student order by stuid")),
              (QStringList{QStringLiteral("S1|1|1"), QStringLiteral("S9|9|9")}));
    // S9 was added by plain SQL and has no register row; S2 must not have left one.
    EXPECT_EQ(rows(QStringLiteral("select stuid from tmp")), QStringList{QStringLiteral("S1")});

    // The comparisons are still broken here, so the store can succeed only by leaving the
    // uniqueness check out for a changed name.
    ASSERT_TRUE(stu->edit());
    stu->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    EXPECT_TRUE(store(*stu)) << stu->lastError().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select name from student where stuid = 'S1'")),
              QStringList{QStringLiteral("乙")});
}

// A student's detail lists hold no empty entry after their pages were shown and the
// student was stored and left.
TEST_P(StudentRulesTest, AnUntouchedNewDetailEntryIsNeverStoredWithTheStudent) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
               QStringLiteral("1"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
               QStringLiteral("2"));
    reopen(dm.students.records);
    Dataset* stu = dm.students.records;
    // Leaves an untouched new entry open in both lists at once, while the student is edited,
    // stored and left below.
    for (Dataset* detail : {dm.students.awards, dm.students.statusChanges}) {
        reopen(detail);
        ASSERT_TRUE(detail->edit()); // what showing the page does: a new entry on an empty list
        ASSERT_EQ(detail->state(), Dataset::State::Insert);
    }
    ASSERT_TRUE(stu->edit());
    stu->setValue(QStringLiteral("name"), QStringLiteral("丙"));
    ASSERT_TRUE(store(*stu));
    // Goes to the other of the two students, whichever is current. Leaving the record is the
    // second moment, after the store, at which an open detail entry could be written along with
    // it.
    ASSERT_TRUE(stu->moveTo(stu->recNo() == 0 ? 1 : 0));
    // Both lists require a type, so an attempt to store one of the empty entries would have shown
    // that message.
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select (select count(*) from award) + (select count(*) from "
                                  "modhistory)")),
              QStringList{QStringLiteral("0")});
}
