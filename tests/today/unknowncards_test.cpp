/*
 * Checks which swiped cards are reported as held by no child, and what giving such a card to a
 * child does to the student record, the tmp register and the shared record set. SetUp spreads
 * swipes over the twenty days before kToday, so the expected dates and counts can be worked out
 * from its rows. The assignment tests look up a rowid, call assignCard and then compare tables,
 * messages and dataset state, after a refusal as well as after a success.
 */
#include "students/studentrules.h"
#include "today/cardassignment.h"
#include "today/todayreads.h"
#include "todayfixture.h"

#include <QCoreApplication>

namespace zlv {
namespace {

class UnknownCardsTest : public test::TodayFixtureOnEngines {
protected:
    void SetUp() override {
        test::TodayFixtureOnEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addChild(QStringLiteral("1"), QStringLiteral("王一"), QStringLiteral("100001"),
                 QStringLiteral("大1班"));
        addChild(QStringLiteral("2"), QStringLiteral("李二"), QStringLiteral("100002"),
                 QStringLiteral("大1班"));
        // addChild fills only the student table, so the register row is added by hand. Its
        // per_kqid repeats the ID2 that addChild makes, while its own per_id, 0001, must survive a
        // change of card.
        exec(QStringLiteral("insert into tmp (stuid, per_name, per_card, per_class, per_id, "
                            "per_yes, per_kqid) values ('2', '李二', '100002', '大1班', '0001', "
                            "'N', 'ID2')"));
        swipe(QStringLiteral("100001"), at(7, 40));
        // Twenty days before 18 March is 26 February, so this card was first seen long before the
        // week that is counted and last seen on 17 March.
        swipe(QStringLiteral("555555"), at(8, 0, 0, -20), QStringLiteral("02"));
        swipe(QStringLiteral("555555"), at(7, 30, 0, -1), QStringLiteral("01"));
        swipe(QStringLiteral("555555"), at(7, 31, 0, -1), QStringLiteral("02"));
        swipe(QStringLiteral("777777"), at(9, 0, 0, -7)); // eight days ago, counting today
    }

    QStringList unknownCards() {
        const UnknownCards unknown = readUnknownCards(dm.database());
        // An expectation, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(unknown.error.isEmpty()) << unknown.error.toStdString();
        QStringList out;
        for (const UnknownCard& c : unknown.cards)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c.card, c.terminals.join(u','),
                            c.firstSeen.toString(QStringLiteral("MM-dd HH:mm")),
                            c.lastSeen.toString(QStringLiteral("MM-dd HH:mm")))
                       .arg(c.swipes);
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, UnknownCardsTest, test::bothEngines(), test::engineName);

TEST_P(UnknownCardsTest, CardsNoChildHoldsAreListedAndCountedForTheWeek) {
    // The terminals are listed as 01,02 although 02 was used first, so their order is not that of
    // the swipes.
    EXPECT_EQ(unknownCards(), (QStringList{QStringLiteral("555555 01,02 02-26 08:00 03-17 07:31 3"),
                                           QStringLiteral("777777 01 03-11 09:00 03-11 09:00 1")}));
    // Both ends of the range count. Six days back is 12 March, which leaves out 777777; seven days
    // back is 11 March, its day, and gives 2. The two swipes of 555555 on 17 March count as one
    // card.
    EXPECT_EQ(countUnknownCardsSeen(dm.database(), kToday.addDays(-6), kToday), 1);
    EXPECT_EQ(countUnknownCardsSeen(dm.database(), kToday.addDays(-7), kToday), 2);
    exec(QStringLiteral("delete from cf"));
    EXPECT_EQ(unknownCards(), QStringList());
}

TEST_P(UnknownCardsTest, AssignedThroughTheStudentRulesAndThenListed) {
    // The child is passed by rowid, not by stuid. If the query found nothing, value(0) would be an
    // empty text and the row 0.
    const qint64 row =
        rows(QStringLiteral("select rowid from student where stuid = '2'")).value(0).toLongLong();
    ASSERT_EQ(assignCard(dm, fakes.messages, nullptr, row, QStringLiteral("555555")),
              CardAssignment::Assigned);
    // The question about giving up the old card belongs to the page: assignCard replaces 100002
    // without asking.
    EXPECT_TRUE(fakes.messages.shown.isEmpty()) << fakes.messages.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select per_card from student where stuid = '2'")),
              QStringList{QStringLiteral("555555")});
    // the card register follows the record, as with every stored change
    EXPECT_EQ(rows(QStringLiteral("select per_card, per_id from tmp where stuid = '2'")),
              QStringList{QStringLiteral("555555|0001")});
    // The record set is shared, so it must not be left in the middle of an edit, whether the card
    // was stored or refused.
    EXPECT_EQ(dm.students.records->state(), Dataset::State::Browse);
    EXPECT_EQ(unknownCards(), QStringList{QStringLiteral("777777 01 03-11 09:00 03-11 09:00 1")});
    // the child's earlier swipes now show where every listing joins swipes to children
    EXPECT_EQ(rows(QStringLiteral("select count(*) from cf a, student b where a.c = b.per_card "
                                  "and b.stuid = '2'")),
              QStringList{QStringLiteral("3")});
}

TEST_P(UnknownCardsTest, ACardAnotherChildHoldsIsRefusedByTheRules) {
    // a search had narrowed the shared records to another child: the child is found all the same
    dm.students.records->close();
    dm.students.records->setStatement(QStringLiteral("select * from student where stuid = '1'"));
    ASSERT_TRUE(dm.students.records->open());
    const qint64 row =
        rows(QStringLiteral("select rowid from student where stuid = '2'")).value(0).toLongLong();
    // letter case aside, the same number as the first child's card
    exec(QStringLiteral("update student set per_card = 'A10001' where stuid = '1'"));
    EXPECT_EQ(assignCard(dm, fakes.messages, nullptr, row, QStringLiteral("a10001")),
              CardAssignment::Refused);
    // No event loop runs here, so the posted message has to be delivered by hand before the texts
    // are read.
    QCoreApplication::sendPostedEvents(); // told once the store has ended
    EXPECT_EQ(fakes.messages.texts(),
              QStringList{QStringLiteral("用户你好：\r\r对不起，接送卡号不能重复！   ")});
    EXPECT_EQ(rows(QStringLiteral("select per_card from student where stuid = '2'")),
              QStringList{QStringLiteral("100002")});
    EXPECT_EQ(rows(QStringLiteral("select per_card from tmp where stuid = '2'")),
              QStringList{QStringLiteral("100002")});
    EXPECT_EQ(dm.students.records->state(), Dataset::State::Browse);
    // The set was narrowed to child 1 but now stands on child 2, with the old card back in the
    // field.
    EXPECT_EQ(dm.students.records->value(QStringLiteral("per_card")).toString(),
              QStringLiteral("100002"));
}

TEST_P(UnknownCardsTest, ACardLongerThanTheFieldIsRefused) {
    const qint64 row =
        rows(QStringLiteral("select rowid from student where stuid = '2'")).value(0).toLongLong();
    EXPECT_EQ(assignCard(dm, fakes.messages, nullptr, row, QStringLiteral("12345678901")),
              CardAssignment::Refused);
    // Unlike the refusal of a duplicate, this message is there as soon as the call returns,
    // without posted events being sent.
    EXPECT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select per_card from student where stuid = '2'")),
              QStringList{QStringLiteral("100002")});
    EXPECT_EQ(dm.students.records->state(), Dataset::State::Browse);
}

} // namespace
} // namespace zlv
