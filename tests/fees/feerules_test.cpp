/*
 * Checks the rules around student fees on both engines: how the total is calculated, what a fee
 * record needs before it can be posted, and when the fee list is filtered to one student. The
 * fixture supplies the data module, the fee rules, a fake window whose page the tests set, and
 * recorded messages. The current record of `dm.students.records` decides whose fees are meant, so
 * the tests place it before they post or filter.
 */
#include "students/studentfixture.h"
#include "support/sqlrows.h"

using namespace zlv;
using namespace zlv::test;

namespace {

// The fee rules hold alike on the file and on a server database.
using FeeRulesTest = StudentFixtureOnEngines;

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FeeRulesTest, bothEngines(), engineName);

TEST_P(FeeRulesTest, TheTotalCountsEmptyAmountsAsZero) {
    struct Case {
        QVariantList amounts; // studycharge, zacharge, lifecharge, othercharge, backcharge
        QVariant total;
        bool fileOnly = false; // a server's number column holds no text
    };
    const QVariant none;
    // The first four amounts are added and backcharge is taken off: 1000 + 50 + 300 + 0 - 100 =
    // 1250, and a lone backcharge of 20 gives -20. All amounts empty still give 0, not null, but a
    // text that is no number makes the whole total null.
    const QList<Case> cases{{{1000, 50, 300, none, 100}, 1250.0},
                            {{none, none, none, none, none}, 0.0},
                            {{none, none, none, none, 20}, -20.0},
                            {{0.5, 0.25, none, none, none}, 0.75},
                            {{QStringLiteral("abc"), 1, none, none, none}, QVariant(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total.toString().toStdString());
        // Skipped before the insert, which a server would refuse for the text amount.
        if (c.fileOnly && GetParam() != Engine::Sqlite)
            continue;
        // Each round starts without fees, and the student is deleted at its end, so S1 can be
        // added again.
        execOrFail(dm.database(), QStringLiteral("delete from charge"));
        execOrFail(dm.database(),
                   QStringLiteral("insert into charge (id, studycharge, zacharge, lifecharge, "
                                  "othercharge, backcharge) values ('S1', ?, ?, ?, ?, ?)"),
                   c.amounts);
        for (Dataset* ds : {dm.students.fees, dm.students.feeList})
            reopen(ds);
        addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                   QStringLiteral("1"));
        // The student was added after feeList was last opened, so it is opened again before its
        // total is read.
        reopen(dm.students.feeList);
        EXPECT_EQ(dm.students.fees->value(QStringLiteral("calc")), c.total);
        EXPECT_EQ(dm.students.feeList->value(QStringLiteral("calc")), c.total);
        execOrFail(dm.database(), QStringLiteral("delete from student"));
    }
}

TEST_P(FeeRulesTest, AFeeBelongsToTheCurrentStudentAndNeedsDatePayerAndReceiver) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
               QStringLiteral("1"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
               QStringLiteral("2"));
    reopen(dm.students.records);
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S2")));
    const QStringList required{QStringLiteral("handday"), QStringLiteral("getman"),
                               QStringLiteral("chargeman")};
    // Each round leaves out one required field, sees the post refused, fills the field and posts
    // the same record. Three rounds therefore store three fees.
    for (const QString& missing : required) {
        fake.messages.shown.clear();
        ASSERT_TRUE(dm.students.fees->append());
        // Deliberately the wrong student: the current one is S2, and the query at the end shows
        // that posting replaced this number.
        dm.students.fees->setValue(QStringLiteral("id"), QStringLiteral("S1"));
        for (const QString& f : required)
            if (f != missing)
                dm.students.fees->setValue(f, f == QStringLiteral("handday")
                                                  ? QVariant(QDate(2024, 3, 1))
                                                  : QVariant(QStringLiteral("0")));
        EXPECT_FALSE(dm.students.fees->post()) << missing.toStdString();
        // A refused post keeps the record in insert state, so the entered values stay and the user
        // can complete them.
        EXPECT_EQ(dm.students.fees->state(), Dataset::State::Insert);
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, QStringLiteral("用户你好：\r\r必填信息不能为空！"));
        EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("提示信息"));
        dm.students.fees->setValue(missing, missing == QStringLiteral("handday")
                                                ? QVariant(QDate(2024, 3, 1))
                                                : QVariant(QStringLiteral("本人")));
        EXPECT_TRUE(dm.students.fees->post());
    }
    EXPECT_EQ(rows(QStringLiteral("select distinct id from charge")),
              QStringList{QStringLiteral("S2")});
}

TEST_P(FeeRulesTest, FilterChargesShowsTheCurrentStudentsFeesOnlyOnTheFeesPage) {
    addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
               QStringLiteral("1"));
    addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
               QStringLiteral("2"));
    for (const char* id : {"S1", "S1", "S2"})
        execOrFail(dm.database(), QStringLiteral("insert into charge (id) values (?)"),
                   {QString::fromLatin1(id)});
    reopen(dm.students.records);
    reopen(dm.students.fees);

    // Off the fees page the call does nothing, so all three fees remain; on it, S1 has two and S2
    // has one.
    window.page = StudentPage::Basic;
    rules->filterFeesToStudent();
    EXPECT_EQ(dm.students.fees->recordCount(), 3);

    window.page = StudentPage::Fees;
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    rules->filterFeesToStudent();
    EXPECT_EQ(dm.students.fees->recordCount(), 2);
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S2")));
    rules->filterFeesToStudent();
    EXPECT_EQ(dm.students.fees->recordCount(), 1);

    // a student without a number leaves the last filter in force
    window.page = StudentPage::Basic;
    // The new record becomes current and has no number yet. It is added on the basic page, and the
    // fees page is set only for the call under test.
    ASSERT_TRUE(dm.students.records->append());
    window.page = StudentPage::Fees;
    rules->filterFeesToStudent();
    // One fee, belonging to S2, tells the kept filter apart from no filter (3) and from S1's (2).
    EXPECT_EQ(dm.students.fees->recordCount(), 1);
    EXPECT_EQ(dm.students.fees->value(QStringLiteral("id")).toString(), QStringLiteral("S2"));
}
