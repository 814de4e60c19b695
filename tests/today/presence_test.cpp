/*
 * Checks how a day's swipes become a presence state, both in the plain rule presenceOn and in
 * readDayAttendance, which applies it to swipes stored in the database. The first test runs one
 * table of cases through both paths, so the two cannot drift apart unnoticed. The others store
 * children or staff and compare the counts per group, the order of the groups and the totals.
 * Everything is relative to the fixture's kToday, and stored swipes must be in place before the
 * one read each test makes.
 */
#include "today/presence.h"
#include "today/todayreads.h"
#include "todayfixture.h"

namespace zlv {
namespace {

using test::TodayFixtureOnEngines;

// The terminal is given only where a case depends on it. The last argument of at() in the cases is
// an offset in days from today.
struct Swipe {
    QDateTime time;
    QString terminal = QStringLiteral("01");
};

// One child's day: the swipes of the child's card, and what the day's attendance says of it.
struct DayCase {
    // Serves twice: as the name of the stored child and as the trace shown when a check fails.
    const char* what;
    QList<Swipe> swipes;
    Presence state;
    int swipesOfTheDay;
    QDateTime arrival;
    QDateTime lastSwipe;
};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own to be
// instantiated under.
class PresenceTest : public TodayFixtureOnEngines {};

INSTANTIATE_TEST_SUITE_P(Engines, PresenceTest, test::bothEngines(), test::engineName);

// An odd number of swipes within the day means here, an even number gone, and none absent.
TEST_P(PresenceTest, FirstSwipeArrivesAndEachLaterOneToggles) {
    // Some cases are there for one rule. The three swipes are stored out of order, so arrival must
    // be the earliest and not the first stored. A swipe at 00:00:00 tomorrow is no longer today's,
    // while 23:59:59 today still is. Two swipes at the same moment count as one; counted twice
    // they would turn the child from here to gone.
    const QList<DayCase> days = {
        {"no swipe", {}, Presence::Absent, 0, {}, {}},
        {"one swipe", {{at(7, 50, 0, 0)}}, Presence::Here, 1, at(7, 50, 0, 0), at(7, 50, 0, 0)},
        {"two swipes",
         {{at(7, 50, 0, 0)}, {at(16, 5, 0, 0)}},
         Presence::Gone,
         2,
         at(7, 50, 0, 0),
         at(16, 5, 0, 0)},
        {"three swipes: brought back after a pick-up",
         {{at(16, 5, 0, 0)}, {at(7, 50, 0, 0)}, {at(12, 0, 0, 0)}},
         Presence::Here,
         3,
         at(7, 50, 0, 0),
         at(16, 5, 0, 0)},
        {"across midnight: yesterday's swipes belong to yesterday",
         {{at(17, 0, 0, -1)}, {at(23, 59, 59, -1)}, {at(0, 0, 1, 0)}},
         Presence::Here,
         1,
         at(0, 0, 1, 0),
         at(0, 0, 1, 0)},
        {"across midnight: tonight's late swipe is today's last",
         {{at(7, 0, 0, 0)}, {at(23, 59, 59, 0)}, {at(0, 0, 0, 1)}},
         Presence::Gone,
         2,
         at(7, 0, 0, 0),
         at(23, 59, 59, 0)},
        {"a pick-up on another terminal",
         {{at(7, 50, 0, 0), QStringLiteral("01")}, {at(16, 5, 0, 0), QStringLiteral("02")}},
         Presence::Gone,
         2,
         at(7, 50, 0, 0),
         at(16, 5, 0, 0)},
        {"the same swipe read from two terminals' dumps",
         {{at(7, 50, 0, 0), QStringLiteral("01")}, {at(7, 50, 0, 0), QStringLiteral("02")}},
         Presence::Here,
         1,
         at(7, 50, 0, 0),
         at(7, 50, 0, 0)},
        {"only swipes of other days",
         {{at(8, 0, 0, -7)}, {at(8, 0, 0, 1)}},
         Presence::Absent,
         0,
         {},
         {}},
    };
    // Each case gets a child and a card of its own, 100 and C100 for the first, so all cases can
    // share one database and one read without mixing.
    for (int i = 0; i < days.size(); ++i) {
        const QString number = QString::number(100 + i);
        addChild(number, QString::fromUtf8(days[i].what), QStringLiteral("C") + number,
                 QStringLiteral("大1班"));
        for (const Swipe& s : days[i].swipes)
            swipe(QStringLiteral("C") + number, s.time, s.terminal);
    }

    const DayAttendance attendance =
        readDayAttendance(dm.database(), CardHolders::children(), kToday);
    ASSERT_TRUE(attendance.error.isEmpty()) << attendance.error.toStdString();
    // The index gives the child's number again, so this loop must walk the table in the same order
    // as the one that stored it.
    for (int i = 0; i < days.size(); ++i) {
        const DayCase& day = days[i];
        SCOPED_TRACE(day.what);
        // the rule itself, and the same rule over the stored swipes
        QList<QDateTime> times;
        // Only the times are handed to the rule. The terminal plays no part in it, so the swipe
        // held twice is recognised by its time alone.
        for (const Swipe& s : day.swipes)
            times << s.time;
        const DayPresence rule = presenceOn(kToday, times);
        EXPECT_EQ(rule.state, day.state);
        EXPECT_EQ(rule.swipes, day.swipesOfTheDay);
        EXPECT_EQ(rule.arrival, day.arrival);
        EXPECT_EQ(rule.lastSwipe, day.lastSwipe);

        // Looked up by number, as the list of people need not follow the order of the cases.
        const auto person = std::find_if(
            attendance.people.cbegin(), attendance.people.cend(),
            [&](const PersonOnDay& p) { return p.number == QString::number(100 + i); });
        // Leaves before person is used: for an absent child it is the end iterator and must not be
        // dereferenced.
        if (day.state == Presence::Absent) {
            EXPECT_EQ(person, attendance.people.cend()); // nobody lists a child who never came
            continue;
        }
        // Fatal on purpose, since the lines below dereference person.
        ASSERT_NE(person, attendance.people.cend());
        EXPECT_EQ(person->presence.state, day.state);
        EXPECT_EQ(person->presence.swipes, day.swipesOfTheDay);
        EXPECT_EQ(person->presence.arrival, day.arrival);
        EXPECT_EQ(person->presence.lastSwipe, day.lastSwipe);
    }
}

// Covers a child here, one gone, one who never came, one without a class and one whose class is
// not in the class list. Each text reads group, arrived/gone/here, and arrived is the sum of the
// other two.
TEST_P(PresenceTest, CountsPerClassInTheClassListsOrder) {
    addClass(QStringLiteral("C01"), QStringLiteral("小1班"));
    addClass(QStringLiteral("C02"), QStringLiteral("大1班"));
    addChild(QStringLiteral("1"), QStringLiteral("王一"), QStringLiteral("100001"),
             QStringLiteral("大1班"));
    addChild(QStringLiteral("2"), QStringLiteral("王二"), QStringLiteral("100002"),
             QStringLiteral("大1班"));
    addChild(QStringLiteral("3"), QStringLiteral("李三"), QStringLiteral("100003"),
             QStringLiteral("小1班"));
    addChild(QStringLiteral("4"), QStringLiteral("赵四"), QStringLiteral("100004"));
    addChild(QStringLiteral("5"), QStringLiteral("钱五"), QStringLiteral("100005"),
             QStringLiteral("兴趣班"));
    addChild(QStringLiteral("6"), QStringLiteral("孙六"), QStringLiteral("100006"),
             QStringLiteral("小1班")); // stays at home
    swipe(QStringLiteral("100001"), at(7, 40));
    swipe(QStringLiteral("100002"), at(7, 45));
    swipe(QStringLiteral("100002"), at(15, 30));
    swipe(QStringLiteral("100003"), at(8, 0));
    swipe(QStringLiteral("100004"), at(8, 10));
    swipe(QStringLiteral("100005"), at(8, 20));
    swipe(QStringLiteral("100005"), at(11, 0));
    swipe(QStringLiteral("999999"), at(8, 30)); // a card no child holds

    const DayAttendance attendance =
        readDayAttendance(dm.database(), CardHolders::children(), kToday);
    QStringList groups;
    for (const GroupCount& g : attendance.groups)
        groups << QStringLiteral("%1 %2/%3/%4").arg(g.group).arg(g.arrived).arg(g.gone).arg(g.here);
    // the class list's order, then classes it lacks, then the children without a class
    EXPECT_EQ(groups,
              (QStringList{QStringLiteral("小1班 1/0/1"), QStringLiteral("大1班 2/1/1"),
                           QStringLiteral("兴趣班 1/1/0"), QStringLiteral("未分班 1/0/1")}));
    // The groups added up: 1 + 2 + 1 + 1 arrived, of whom two have gone. Neither the child at home
    // nor the unknown card is counted.
    EXPECT_EQ(attendance.total.arrived, 5);
    EXPECT_EQ(attendance.total.gone, 2);
    EXPECT_EQ(attendance.total.here, 3);
}

// Staff follow the same rule but are read from their own swipes, and are grouped by post instead
// of class.
TEST_P(PresenceTest, StaffWhoArrivedAndWhoHasNotLeft) {
    addStaff(QStringLiteral("T1"), QStringLiteral("周老师"), QStringLiteral("900001"),
             QStringLiteral("教师"));
    addStaff(QStringLiteral("T2"), QStringLiteral("吴老师"), QStringLiteral("900002"),
             QStringLiteral("教师"));
    addStaff(QStringLiteral("T3"), QStringLiteral("郑师傅"), QStringLiteral("900003"), {});
    staffSwipe(QStringLiteral("900001"), at(7, 0));
    staffSwipe(QStringLiteral("900002"), at(7, 10));
    staffSwipe(QStringLiteral("900002"), at(12, 0));
    staffSwipe(QStringLiteral("900003"), at(6, 30));
    // Were this one counted, T3 would have two swipes today and be taken for gone; the single one
    // at 06:30 leaves T3 here.
    staffSwipe(QStringLiteral("900003"), at(17, 0, 0, -1)); // yesterday's leaving

    const DayAttendance staff = readDayAttendance(dm.database(), CardHolders::staff(), kToday);
    ASSERT_TRUE(staff.error.isEmpty()) << staff.error.toStdString();
    QStringList people;
    // The state is printed as its enum value: 1 after one swipe, 2 after two. Reordering the
    // enumerators would change these texts.
    for (const PersonOnDay& p : staff.people)
        people << QStringLiteral("%1 %2 %3").arg(p.group, p.name).arg(int(p.presence.state));
    // T2 is expected before T1, so the list does not simply follow the order of storing. The
    // person without a post comes last, under a group name made for that.
    EXPECT_EQ(people, (QStringList{QStringLiteral("教师 吴老师 2"), QStringLiteral("教师 周老师 1"),
                                   QStringLiteral("未填职务 郑师傅 1")}));
    EXPECT_EQ(staff.total.here, 2);
    EXPECT_EQ(staff.total.gone, 1);
}

} // namespace
} // namespace zlv
