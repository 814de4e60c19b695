/*
 * Tests the rules that run when staff records are inserted, edited, stored or deleted, on a file
 * database and on a server. A test changes the data module's datasets, queues answers where a
 * confirmation is expected, and then compares the shown messages and the raw table rows.
 * teacherinfo holds the staff, teachtmp a register row for a member stored through the rules, and
 * jobhistory and tawd the detail lists. A refused store leaves the record in edit, so the tests
 * call cancel() before they go on to another record.
 */
#include "stafffixture.h"
#include "support/failingsql.h"
#include "support/sqlrows.h"

using namespace zlv;
using namespace zlv::test;

namespace {

// Puts the greeting and two carriage returns in front of a text, the frame shared by the messages
// below.
QString greeted(const QString& body) {
    return QStringLiteral("用户你好：\r\r") + body;
}

const QString kRequiredFieldsMissing = greeted(QStringLiteral("必填信息不能为空！"));
// Texts are compared in full, trailing blanks included. A repeated number has one wording on a new
// record and another on an edited one: for the staff number, 教工编号 on insert and 教师编号 on edit.
const QString kNewStaffNumberHeld = greeted(QStringLiteral("对不起，教工编号不能重复！   "));
const QString kNewCardIdHeld = greeted(QStringLiteral("对不起，教工考情ID号(共10位)不能重复！   "));
const QString kNewCardNumberHeld =
    greeted(QStringLiteral("对不起，教工考情卡号(共6位)不能重复！   "));
const QString kStaffNumberHeld = greeted(QStringLiteral("对不起，教师编号不能重复！   "));
const QString kCardNumberHeld = greeted(QStringLiteral("对不起，考勤卡号不能重复！   "));
const QString kCardIdHeld = greeted(QStringLiteral("对不起，考勤卡ID号不能重复！   "));
const QString kConfirmDelete = greeted(QStringLiteral("您确定要删除当前记录吗？   "));

// The rules hold alike on the file and on a server database.
using StaffRulesTest = StaffFixtureOnEngines;

} // namespace

// Without this line the suite would have no engine to run on and none of its tests would be
// carried out.
INSTANTIATE_TEST_SUITE_P(Engines, StaffRulesTest, bothEngines(), engineName);

// Staff slots are counted in teachtmp alone: tmp already holds 0001 to 0003, yet the first staff
// member gets 0001 and the second 0002.
TEST_P(StaffRulesTest, StaffSlotsStartAtOneWhateverTheStudentsHold) {
    for (const char* slot : {"0001", "0002", "0003"})
        execOrFail(dm.database(), QStringLiteral("insert into tmp (stuid, per_id) values ('S', ?)"),
                   {QString::fromLatin1(slot)});
    // The blanks are deliberate: " T1 " and "王老师 " must arrive in the register row as T1 and 王老师.
    ASSERT_TRUE(insertStaff(QStringLiteral(" T1 "), QStringLiteral("王老师 "),
                            QStringLiteral("0000000001"), QStringLiteral("100001")));
    ASSERT_TRUE(insertStaff(QStringLiteral("T2"), QStringLiteral("李老师"),
                            QStringLiteral("0000000002"), QStringLiteral("100002")));
    EXPECT_EQ(rows(QStringLiteral("select teachid, per_name, per_kqnum, per_kqid, per_id from "
                                  "teachtmp order by per_id")),
              (QStringList{QStringLiteral("T1|王老师|100001|0000000001|0001"),
                           QStringLiteral("T2|李老师|100002|0000000002|0002")}));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Clears each of the four fields in turn, once on a new entry and once on the stored record, which
// makes eight refusals. Only a null value is tried there; the last lines show that a name of one
// blank is accepted.
TEST_P(StaffRulesTest, EveryStoreNeedsTheFourRequiredFieldsButBlanksCount) {
    ASSERT_TRUE(insertStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                            QStringLiteral("1")));
    Dataset* staff = dm.staff.records;
    for (const char* field : {"teachid", "name", "kqid", "kqnum"}) {
        for (bool stored : {false, true}) {
            fake.messages.shown.clear();
            if (stored) {
                ASSERT_TRUE(staff->edit());
            } else {
                // A new entry starts without values, so the four fields are filled first.
                // Otherwise the refusal could come from a field other than the one under test.
                ASSERT_TRUE(staff->append());
                for (const char* other : {"teachid", "name", "kqid", "kqnum"})
                    staff->setValue(QString::fromLatin1(other), QStringLiteral("N"));
            }
            staff->setValue(QString::fromLatin1(field), QVariant());
            EXPECT_FALSE(store(*staff)) << field;
            EXPECT_TRUE(staff->isEditing()) << "the input stays on screen";
            EXPECT_EQ(fake.messages.texts(), QStringList{kRequiredFieldsMissing}) << field;
            // Closes the refused input before the next pass. After the append pass it also has to
            // bring the dataset back to T1, the only stored row, which the edit pass then changes.
            staff->cancel();
        }
    }
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("name"), QStringLiteral(" "));
    EXPECT_TRUE(store(*staff));
}

// Each case tries to take a number that T2 holds, first on a new entry and then twice on the
// stored record, and expects the wording for that situation. The record is deleted at the end of
// the case, so the next one can use T1 and the card values 1 again.
TEST_P(StaffRulesTest, ARepeatedNumberNeverReachesTheTable) {
    addStaff(QStringLiteral("T2"), QStringLiteral("乙"), QStringLiteral("0000000002"),
             QStringLiteral("200002"));
    reopen(dm.staff.records);
    struct Case {
        QString field, value, onInsert, onEdit;
    };
    // Typed with blanks around it: " T2 " has to clash with the stored T2, so comparing the raw
    // texts would not be enough.
    const QList<Case> cases{
        {QStringLiteral("teachid"), QStringLiteral(" T2 "), kNewStaffNumberHeld, kStaffNumberHeld},
        {QStringLiteral("kqid"), QStringLiteral("0000000002"), kNewCardIdHeld, kCardIdHeld},
        {QStringLiteral("kqnum"), QStringLiteral("200002"), kNewCardNumberHeld, kCardNumberHeld}};
    Dataset* staff = dm.staff.records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        fake.messages.shown.clear();
        ASSERT_TRUE(staff->append());
        for (const auto& [field, value] :
             {std::pair{"teachid", "T1"}, {"name", "甲"}, {"kqid", "1"}, {"kqnum", "1"}})
            staff->setValue(QString::fromLatin1(field), QString::fromUtf8(value));
        staff->setValue(c.field, c.value);
        EXPECT_FALSE(store(*staff));
        EXPECT_EQ(fake.messages.texts(), QStringList{c.onInsert});
        // The refused entry is still open, so replacing the one repeated value with the free value
        // 9 is enough to store it.
        staff->setValue(c.field, QStringLiteral("9"));
        ASSERT_TRUE(store(*staff));

        // a stored record: on the first edit of the box and again later in the same visit,
        // after a store in between
        for (int attempt = 0; attempt < 2; ++attempt) {
            fake.messages.shown.clear();
            ASSERT_TRUE(staff->edit());
            staff->setValue(c.field, c.value);
            EXPECT_FALSE(store(*staff)) << c.field.toStdString() << attempt;
            // The refused value stays as it was typed; for the staff number this is still " T2 "
            // with its blanks.
            EXPECT_EQ(staff->value(c.field).toString(), c.value);
            EXPECT_EQ(fake.messages.texts(), QStringList{c.onEdit});
            staff->cancel();
            ASSERT_TRUE(staff->edit());
            staff->setValue(QStringLiteral("name"), QStringLiteral("丙"));
            ASSERT_TRUE(store(*staff)) << "its own numbers never count against it";
        }
        // The confirmation takes its answer from this queue, so the answer has to be there before
        // deleteRecord() runs.
        fake.messages.answers.enqueue(QMessageBox::Yes);
        ASSERT_TRUE(staff->deleteRecord());
    }
    // T2 alone is left: the refused values added no row, and the record of each case was deleted.
    EXPECT_EQ(rows(QStringLiteral("select teachid from teacherinfo")),
              QStringList{QStringLiteral("T2")});
}

// Later stores update only part of the register row. It ends as T9|甲|100009|0001: the staff and
// card numbers follow the edits, while the name and the slot stay as the first store wrote them.
TEST_P(StaffRulesTest, LaterStoresKeepTheNameAndSlotAndFollowTheOldNumber) {
    ASSERT_TRUE(insertStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                            QStringLiteral("1")));
    Dataset* staff = dm.staff.records;
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    staff->setValue(QStringLiteral("kqnum"), QStringLiteral("100009"));
    ASSERT_TRUE(store(*staff));
    // a new number: the row is found by the number stored before
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("teachid"), QStringLiteral("T9"));
    ASSERT_TRUE(store(*staff));
    EXPECT_EQ(rows(QStringLiteral("select teachid, per_name, per_kqnum, per_id from teachtmp")),
              QStringList{QStringLiteral("T9|甲|100009|0001")});
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// On a detail page, insert() and deleteRecord() of the staff dataset are diverted to the list of
// that page. Both then return false, because no staff record was added or removed. On the basic
// page insert() starts a staff record and asks the window to focus the number field.
TEST_P(StaffRulesTest, InsertAndDeleteOnADetailPageActOnItsList) {
    addStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    addStaff(QStringLiteral("T2"), QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("2"));
    // The two rows of T1 differ only in the unit, so the rows left at the end show whether exactly
    // the located one was deleted.
    for (const char* unit : {"一园", "二园"})
        execOrFail(
            dm.database(),
            QStringLiteral("insert into jobhistory (id, modsorts, unit) values ('T1', '辞职', ?)"),
            {QString::fromUtf8(unit)});
    execOrFail(dm.database(),
               QStringLiteral("insert into jobhistory (id, unit) values ('T2', '三园')"));
    reopen(dm.staff.records);
    // T1 has to be the current staff member before one of its history entries is located and
    // deleted below.
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    Dataset* history = dm.staff.workHistory;

    struct Case {
        StaffPage page;
        Dataset* detail;
    };
    for (const Case& c :
         {Case{StaffPage::WorkHistory, history}, Case{StaffPage::Awards, dm.staff.awards}}) {
        window.page = c.page;
        EXPECT_FALSE(dm.staff.records->insert());
        EXPECT_EQ(dm.staff.records->state(), Dataset::State::Browse);
        // takeLast() removes the entry it checks, so the next pass sees only its own request.
        EXPECT_EQ(window.detailWindows.takeLast(), c.page);
        // Drops any detail entry the diverted insert() began, so that none is pending in the steps
        // that follow.
        c.detail->cancel();
    }
    EXPECT_EQ(dm.staff.records->recordCount(), 2) << "never starts a staff record";

    window.page = StaffPage::WorkHistory;
    ASSERT_TRUE(history->locate(QStringLiteral("unit"), QStringLiteral("一园")));
    // Used in this order: No for the first delete, Yes for the second. Both calls return false all
    // the same, so only the rows compared below tell that one entry was deleted.
    fake.messages.answers.enqueue(QMessageBox::No);
    fake.messages.answers.enqueue(QMessageBox::Yes);
    EXPECT_FALSE(dm.staff.records->deleteRecord());
    EXPECT_FALSE(dm.staff.records->deleteRecord());
    EXPECT_EQ(fake.messages.texts(), (QStringList{kConfirmDelete, kConfirmDelete}));
    EXPECT_EQ(rows(QStringLiteral("select id, unit from jobhistory order by id")),
              (QStringList{QStringLiteral("T1|二园"), QStringLiteral("T2|三园")}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from teacherinfo")),
              QStringList{QStringLiteral("2")});

    window.page = StaffPage::Basic;
    EXPECT_TRUE(dm.staff.records->insert());
    EXPECT_EQ(window.focusRequests, 1);
    dm.staff.records->cancel();
}

// A No leaves the record in place, so the second call asks again about the same one. After the Yes
// its rows in teacherinfo and teachtmp are gone, while the award in tawd keeps the id T1.
TEST_P(StaffRulesTest, DeletingAStaffMemberAsksAndKeepsTheHistories) {
    ASSERT_TRUE(insertStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                            QStringLiteral("1")));
    execOrFail(dm.database(),
               QStringLiteral("insert into tawd (id, sorts) values ('T1', '教学嘉奖')"));
    fake.messages.answers.enqueue(QMessageBox::No);
    EXPECT_FALSE(dm.staff.records->deleteRecord());
    fake.messages.answers.enqueue(QMessageBox::Yes);
    EXPECT_TRUE(dm.staff.records->deleteRecord());
    EXPECT_EQ(fake.messages.texts(), (QStringList{kConfirmDelete, kConfirmDelete}));
    EXPECT_TRUE(rows(QStringLiteral("select * from teacherinfo")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select * from teachtmp")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select id from tawd")), QStringList{QStringLiteral("T1")});
}

// Leaves two detail changes open, an edited history entry and a new award, and stores only the
// staff record. Both must reach their tables, and the award must carry the id T1 although nothing
// here sets it.
TEST_P(StaffRulesTest, PendingDetailChangesAreStoredWithTheStaffRecord) {
    addStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    execOrFail(dm.database(),
               QStringLiteral("insert into jobhistory (id, unit) values ('T1', '一园')"));
    // The staff record is loaded first and its history after it, so that edit() below finds the
    // entry 一园. On an empty list edit() would begin a new entry instead.
    reopen(dm.staff.records);
    reopen(dm.staff.workHistory);
    ASSERT_TRUE(dm.staff.workHistory->edit());
    dm.staff.workHistory->setValue(QStringLiteral("unit"), QStringLiteral("二园"));
    ASSERT_TRUE(dm.staff.awards->append());
    dm.staff.awards->setValue(QStringLiteral("reason"), QStringLiteral("优秀"));
    ASSERT_TRUE(dm.staff.records->edit());
    dm.staff.records->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    ASSERT_TRUE(store(*dm.staff.records));
    EXPECT_EQ(rows(QStringLiteral("select unit from jobhistory")),
              QStringList{QStringLiteral("二园")});
    EXPECT_EQ(rows(QStringLiteral("select id, reason from tawd")),
              QStringList{QStringLiteral("T1|优秀")});
}

// The attendance row knows only the card number 100001; the staff number, name and duty in the
// listing have to come from the staff record with that card.
TEST_P(StaffRulesTest, AttendanceListingFindsStoredStaffByCardNumber) {
    ASSERT_TRUE(insertStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                            QStringLiteral("100001")));
    // The duty takes a second store, because insertStaff() fills only the four required fields.
    ASSERT_TRUE(dm.staff.records->edit());
    dm.staff.records->setValue(QStringLiteral("duty"), QStringLiteral("园长"));
    ASSERT_TRUE(store(*dm.staff.records));
    execOrFail(dm.database(),
               QStringLiteral("insert into teachkq (yymmdd, hhmmss, cardnum, eqipnum) values "
                              "('2026-12-15 00:00:00', '2026-12-15 08:00:00', '100001', '1')"));
    // The attendance row was inserted by SQL, past the dataset, so the listing has to be read
    // again to show it.
    reopen(dm.terminals.attendanceListing);
    Dataset* listing = dm.terminals.attendanceListing;
    ASSERT_EQ(listing->recordCount(), 1);
    EXPECT_EQ(listing->value(QStringLiteral("teachid")).toString(), QStringLiteral("T1"));
    EXPECT_EQ(listing->value(QStringLiteral("name")).toString(), QStringLiteral("甲"));
    EXPECT_EQ(listing->value(QStringLiteral("duty")).toString(), QStringLiteral("园长"));
}

// Showing a detail page puts its empty list into a new entry, and a dialog's close box
// leaves one behind after "保存并新添": neither is stored with the staff record, while an entry
// with something typed is.
TEST_P(StaffRulesTest, AnUntouchedNewDetailEntryIsNeverStoredWithTheStaffRecord) {
    addStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    reopen(dm.staff.records);
    Dataset* staff = dm.staff.records;
    for (Dataset* detail : {dm.staff.workHistory, dm.staff.awards}) {
        // Opened again after the staff dataset, so that the list is the empty one of T1 and edit()
        // begins a new entry.
        reopen(detail);
        ASSERT_TRUE(detail->edit()); // on an empty list: a new entry
        ASSERT_EQ(detail->state(), Dataset::State::Insert);
    }
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    // Only the staff record has a typed change; both detail lists are in insert state with nothing
    // typed, and both tables must stay empty.
    ASSERT_TRUE(store(*staff));
    EXPECT_TRUE(rows(QStringLiteral("select id from jobhistory")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select id from tawd")).isEmpty());
    EXPECT_FALSE(dm.staff.workHistory->isEditing()) << "the untouched entry is gone";
    EXPECT_EQ(dm.staff.workHistory->recordCount(), 0);

    // started by "保存并新添" (an append after a stored entry), then typed into or not
    ASSERT_TRUE(dm.staff.awards->append());
    dm.staff.awards->setValue(QStringLiteral("reason"), QStringLiteral("优秀"));
    ASSERT_TRUE(store(*dm.staff.awards));
    // Left as it is: awards now has one stored entry and one untouched one, and only the stored
    // one may be found in tawd.
    ASSERT_TRUE(dm.staff.awards->append());
    ASSERT_TRUE(dm.staff.workHistory->append());
    // The counterpart: one typed value makes this entry count, so it must be stored together with
    // the staff record.
    dm.staff.workHistory->setValue(QStringLiteral("unit"), QStringLiteral("一园"));
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("name"), QStringLiteral("丙"));
    ASSERT_TRUE(store(*staff));
    EXPECT_EQ(rows(QStringLiteral("select id, reason from tawd")),
              QStringList{QStringLiteral("T1|优秀")});
    EXPECT_EQ(rows(QStringLiteral("select id, unit from jobhistory")),
              QStringList{QStringLiteral("T1|一园")});
    // No message comes up either, so untouched entries are dropped silently and do not trip the
    // check for required fields.
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Every correction of the staff number in one visit moves the register row, found by
// the number stored before that correction.
TEST_P(StaffRulesTest, EveryCorrectionOfTheNumberMovesTheRegisterRow) {
    ASSERT_TRUE(insertStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                            QStringLiteral("1")));
    Dataset* staff = dm.staff.records;
    // Two corrections are needed: in the second the register row already says T2, so a search by
    // T1, the number at the start of the visit, would find nothing.
    for (const char* typed : {"T2", "T3"}) {
        ASSERT_TRUE(staff->edit());
        staff->setValue(QStringLiteral("teachid"), QString::fromLatin1(typed));
        // typed[1] is the digit, so T2 goes with card number 100002 and T3 with 100003, and each
        // round expects a row of its own.
        staff->setValue(QStringLiteral("kqnum"), QStringLiteral("10000") + QLatin1Char(typed[1]));
        ASSERT_TRUE(store(*staff)) << typed;
        // One row with slot 0001 is expected after each round, so the row is moved and no second
        // one is added.
        EXPECT_EQ(rows(QStringLiteral("select teachid, per_kqnum, per_id from teachtmp")),
                  QStringList{QString::fromLatin1(typed) + QStringLiteral("|10000") +
                              QLatin1Char(typed[1]) + QStringLiteral("|0001")})
            << typed;
    }
}

// Editing the phone of one of two staff members who share a card number (a database
// this program did not create) is stored; changing a number to one another holds is refused.
TEST_P(StaffRulesTest, AnEditTestsOnlyTheNumbersItChanges) {
    // T1 and T2 share the card id 1 and the card number 100001. Stored through the rules the
    // second would be refused, so these rows are added by SQL.
    addStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
             QStringLiteral("100001"));
    addStaff(QStringLiteral("T2"), QStringLiteral("乙"), QStringLiteral("1"),
             QStringLiteral("100001"));
    addStaff(QStringLiteral("T3"), QStringLiteral("丙"), QStringLiteral("3"),
             QStringLiteral("300003"));
    reopen(dm.staff.records);
    Dataset* staff = dm.staff.records;
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("homephone"), QStringLiteral("12345678"));
    EXPECT_TRUE(store(*staff));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select homephone from teacherinfo where teachid = 'T1'")),
              QStringList{QStringLiteral("12345678")});

    // Still T1, but now the card number itself changes. T3 holds 300003, so the store is refused
    // with the wording for an edited record.
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("kqnum"), QStringLiteral("300003"));
    EXPECT_FALSE(store(*staff));
    EXPECT_EQ(fake.messages.texts(), QStringList{kCardNumberHeld});
    staff->cancel();
}

// A uniqueness check the database cannot run refuses the store with the engine's
// message for the window (no rule's message); a store that changes no number needs no check.
TEST_P(StaffRulesTest, AUniquenessCheckTheDatabaseCannotRunRefusesTheStore) {
    // Stored before the failure is set up, because a new record needs a working uniqueness check.
    ASSERT_TRUE(insertStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                            QStringLiteral("1")));
    // another row, so that the check compares with some row (a server tests the row identity
    // first and would otherwise never run the comparison)
    addStaff(QStringLiteral("T9"), QStringLiteral("丁"), QStringLiteral("9"), QStringLiteral("9"));
    // From here on case-insensitive comparisons fail with this text. Finding it in lastError()
    // shows that the uniqueness check ran such a comparison and that its error was passed on.
    ASSERT_TRUE(failCaseInsensitiveComparisons(dm.database(), QStringLiteral("disk I/O error")));
    Dataset* staff = dm.staff.records;
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("kqnum"), QStringLiteral("2"));
    EXPECT_FALSE(store(*staff));
    EXPECT_TRUE(staff->lastError().contains(QStringLiteral("disk I/O error")));
    // The record is still in edit, so a check that fails keeps the input open just as a repeated
    // number does.
    EXPECT_EQ(staff->state(), Dataset::State::Edit);
    staff->cancel();
    // An insert is refused in the same way, since the numbers of a new record have to be checked.
    // insertStaff() leaves the entry open, hence the cancel() below.
    EXPECT_FALSE(insertStaff(QStringLiteral("T2"), QStringLiteral("乙"), QStringLiteral("2"),
                             QStringLiteral("2")));
    EXPECT_TRUE(staff->lastError().contains(QStringLiteral("disk I/O error")));
    staff->cancel();
    // The failure is left in lastError(); a message here would mean that a rule took the failed
    // check for a repeated number.
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select teachid, kqnum from teacherinfo order by teachid")),
              (QStringList{QStringLiteral("T1|1"), QStringLiteral("T9|9")}));
    // Comparisons still fail at this point, so the successful store shows that no check was run
    // for a change of name.
    ASSERT_TRUE(staff->edit());
    staff->setValue(QStringLiteral("name"), QStringLiteral("乙"));
    EXPECT_TRUE(store(*staff));
}
