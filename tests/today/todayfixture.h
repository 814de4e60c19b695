/*
 * Sets up a connected database, faked services and short SQL helpers for the tests of today's
 * presence. SetUp runs in a fixed order: engine, connection, datasets, clock, student rules. The
 * helpers write to the tables through dm.database(), so their rows do not pass through the
 * datasets or the rules attached there. Dates are counted from kToday, which keeps expected texts
 * independent of the real day.
 */
#pragma once

#include "app/appcontext.h"
#include "reports/reportfixture.h" // readable texts in failures
#include "store/datamodule.h"
#include "students/studentrules.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace zlv::test {

// A fresh database with the data module open, children, staff and swipes added by statement,
// and the clock fixed on a school day. A `::testing::TestWithParam<Engine>` base gives the engine,
// otherwise it is the file.
template <typename TestBase> class BasicTodayFixture : public TestBase {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        // The streamed text is evaluated only when the assertion fails, so the null pointer is not
        // followed after a success.
        Dataset* failed = nullptr;
        ASSERT_TRUE(openDatasets(dm, &failed)) << failed->lastError().toStdString();
        // Late enough that a swipe at 16:01 still lies in the past.
        fakes.time.fixedNow = QDateTime(kToday, QTime(16, 30));
        session.isAdmin = true;
        StudentRules::attach(dm, fakes.messages); // a card is given through the student rules
    }

    void addChild(const QString& stuid, const QString& name, const QString& card,
                  const QString& cls = {}) {
        // per_id is derived from stuid, so child 2 gets ID2; without a class a null is stored, not
        // an empty text.
        exec(QStringLiteral("insert into student (stuid, name, per_card, per_id, [所在班级]) "
                            "values (?, ?, ?, ?, ?)"),
             {stuid, name, card, QStringLiteral("ID") + stuid,
              cls.isEmpty() ? QVariant() : QVariant(cls)});
    }
    void addStaff(const QString& teachid, const QString& name, const QString& card,
                  const QString& duty) {
        exec(QStringLiteral("insert into teacherinfo (teachid, name, kqnum, kqid, duty) "
                            "values (?, ?, ?, ?, ?)"),
             {teachid, name, card, QStringLiteral("K") + teachid, duty});
    }
    void addClass(const QString& number, const QString& name) {
        exec(QStringLiteral("insert into class (depid, cname) values (?, ?)"), {number, name});
    }
    void swipe(const QString& card, const QDateTime& when,
               const QString& terminal = QStringLiteral("01")) {
        exec(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, ?)"),
             {QDateTime(when.date(), QTime(0, 0)), when, card, terminal});
    }
    void staffSwipe(const QString& card, const QDateTime& when) {
        exec(QStringLiteral(
                 "insert into teachkq (yymmdd, hhmmss, cardnum, eqipnum) values (?, ?, ?, '01')"),
             {QDateTime(when.date(), QTime(0, 0)), when, card});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        const SqlResult result = dm.database().exec(sql, values);
        // The assertion leaves only exec(): the calling test is marked as failed but runs on.
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        return sqlRows(dm.database(), sql, values);
    }
    // Negative days go back: at(7, 30, 0, -1) is 07:30 on 17 March.
    static QDateTime at(int hour, int minute, int second = 0, int daysFromToday = 0) {
        return QDateTime(kToday.addDays(daysFromToday), QTime(hour, minute, second));
    }

    static inline const QDate kToday{2026, 3, 18};

    // The order of these members matters: dm needs home's folder and context needs dm, fakes and
    // session. Destruction runs backwards, so home outlives dm.
    TempHome home{engineOf<TestBase>()};
    DataModule dm{home.folder()};
    FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
};

using TodayFixture = BasicTodayFixture<::testing::Test>;
using TodayFixtureOnEngines = BasicTodayFixture<::testing::TestWithParam<Engine>>;

} // namespace zlv::test
