#include "today/todayreads.h"
#include "todayfixture.h"

namespace zlv {
namespace {

// The totals hold alike on the file and on a server database.
class FeesTest : public test::TodayFixtureOnEngines {
protected:
    void fee(const QString& stuid, const QDate& day, const QVariantList& amounts) {
        exec(QStringLiteral("insert into charge (id, handday, chargeman, getman, studycharge, "
                            "zacharge, lifecharge, othercharge, backcharge) "
                            "values (?, ?, '父亲', '0', ?, ?, ?, ?, ?)"),
             QVariantList{stuid, QDateTime(day, QTime(0, 0))} + amounts);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, FeesTest, test::bothEngines(), test::engineName);

TEST_P(FeesTest, TheDaysAndTheMonthsTotalsPerClass) {
    addClass(QStringLiteral("C01"), QStringLiteral("小1班"));
    addClass(QStringLiteral("C02"), QStringLiteral("大1班"));
    addChild(QStringLiteral("1"), QStringLiteral("王一"), QStringLiteral("100001"),
             QStringLiteral("大1班"));
    addChild(QStringLiteral("2"), QStringLiteral("李二"), QStringLiteral("100002"),
             QStringLiteral("小1班"));
    addChild(QStringLiteral("3"), QStringLiteral("赵三"), QStringLiteral("100003"));
    const QVariant none;
    // today: 1000 + 50 + 300 + empty - 100, as the fee window totals it
    fee(QStringLiteral("1"), kToday, {1000, 50, 300, none, 100});
    fee(QStringLiteral("1"), kToday.addDays(-10), {500, none, none, none, none});
    fee(QStringLiteral("2"), kToday, {none, none, none, none, 20}); // only a refund
    fee(QStringLiteral("2"), QDate(2026, 3, 1), {800, none, none, none, none});
    fee(QStringLiteral("2"), QDate(2026, 2, 28), {999, none, none, none, none}); // last month
    fee(QStringLiteral("2"), QDate(2026, 4, 1), {999, none, none, none, none});  // next month
    fee(QStringLiteral("3"), kToday, {none, none, none, none, none});
    fee(QStringLiteral("9"), kToday.addDays(-1), {300, none, none, none, none}); // child deleted
    // only the file's number columns can hold a text
    const bool textAmount = GetParam() == Engine::Sqlite;
    if (textAmount)
        fee(QStringLiteral("1"), kToday, {QStringLiteral("abc"), none, none, none, none});

    const FeeTotals totals = readFeeTotals(dm.database(), kToday);
    ASSERT_TRUE(totals.error.isEmpty()) << totals.error.toStdString();
    QStringList groups;
    for (const GroupFees& g : totals.groups)
        groups << QStringLiteral("%1 %2 %3").arg(g.group).arg(g.day).arg(g.month);
    EXPECT_EQ(groups,
              (QStringList{QStringLiteral("小1班 -20 780"), QStringLiteral("大1班 1250 1750"),
                           QStringLiteral("未分班 0 0"), QStringLiteral("无学生记录 0 300")}));
    EXPECT_EQ(totals.day, 1230);
    EXPECT_EQ(totals.month, 2830);
    // a fee whose amount is no number is left out, and said so
    EXPECT_EQ(totals.unreadable, textAmount ? 1 : 0);
}

} // namespace
} // namespace zlv
