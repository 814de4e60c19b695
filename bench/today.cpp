// The day at a glance over 1,000,000 pick-up swipes (a school year of 1,000 children), 60,000 staff
// swipes and 5,000 fees: what the start area reads, the cards no child holds and the whole day's
// window, against plain SQLite reading the joined pick-up listing and finding the unknown cards by
// scanning every swipe.
//
//   bench_today [FOLDER]     (keeps its demo database in FOLDER for later runs)

#include "app/appcontext.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "support/demodata.h"
#include "support/stopwatch.h"
#include "today/todayreads.h"
#include "today/todaywindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <tuple>

using namespace zlv;
using namespace zlv::bench;

namespace {

// A school day in the middle of the demo data's year.
const QDate kDay(2026, 3, 2);

// Holds the program's clock at 16:30 on the chosen day, so that code asking for the current time
// lands in the demo data whatever the real date. Intervals keep the behaviour of the base class.
class FixedTime final : public TimeSource {
public:
    QDateTime now() const override { return QDateTime(kDay, QTime(16, 30)); }
};

// Staff swipes (arrival and leaving on every day of the demo year) and a few cards no child
// holds, added once to the shared demo database.
bool addStaffAndUnknownSwipes(Database& db) {
    // Rows in teachkq stand for both additions: the staff swipes and the unknown cards are
    // committed together, so either both are there or neither is.
    if (db.exec(QStringLiteral("select count(*) from teachkq")).rows.value(0).value(0).toInt() > 0)
        return true;
    TransactionScope transaction(db);
    // The same first day and 300 days as the demo swipes. Two swipes a day for 100 people make
    // 60,000 rows, and the numbers from 900000 match the attendance numbers of the generated
    // staff. Person 35 arrives at 07:05 and leaves at 17:35.
    const QDate firstDay(2025, 9, 1);
    for (int day = 0; day < 300; ++day)
        for (int t = 0; t < 100; ++t)
            for (const QTime& time : {QTime(7, t % 30), QTime(17, t % 40)})
                if (!db.exec(
                           QStringLiteral("insert into teachkq (yymmdd, hhmmss, cardnum, eqipnum) "
                                          "values (?, ?, ?, '01')"),
                           {QDateTime(firstDay.addDays(day), QTime(0, 0)),
                            QDateTime(firstDay.addDays(day), time), QString::number(900000 + t)})
                         .ok)
                    return false;
    // Card 700000 + n is seen on the day n days back, n % 5 + 1 times: card 700007 has three
    // swipes on 23 February, at 08:00, 08:01 and 08:02. That makes 90 swipes in total, with
    // numbers outside the range given to the 1,000 children.
    for (int card = 0; card < 30; ++card)
        for (int seen = 0; seen <= card % 5; ++seen)
            if (!db.exec(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, '03')"),
                         {QDateTime(kDay.addDays(-card), QTime(0, 0)),
                          QDateTime(kDay.addDays(-card), QTime(8, seen)),
                          QString::number(700000 + card)})
                     .ok)
                return false;
    return transaction.commit();
}

// A month's fees around the day (the demo data's fees are of the year before), added once.
bool addFeesOfTheMonth(Database& db) {
    // A fee on or after 1 March shows that this step has already run, since the generated fees end
    // in December 2025.
    const QDate first(kDay.year(), kDay.month(), 1);
    if (db.exec(QStringLiteral("select count(*) from charge where handday >= ?"), {first})
            .rows.value(0)
            .value(0)
            .toInt() > 0)
        return true;
    TransactionScope transaction(db);
    // 1,000 fees, one for each generated child, spread over the 31 days in turn. The chosen day, 2
    // March, is offset 1 and receives fees 1, 32, 63 and so on, 33 in total.
    for (int f = 0; f < 1000; ++f)
        if (!db.exec(QStringLiteral("insert into charge (id, handday, chargeman, getman, "
                                    "studycharge, lifecharge, backcharge) values (?, ?, '母亲', "
                                    "'0', 1200, 300, 20)"),
                     {QStringLiteral("2026%1").arg(f % 1000 + 1, 5, 10, QLatin1Char('0')),
                      first.addDays(f % first.daysInMonth())})
                 .ok)
            return false;
    return transaction.commit();
}

// Prints how SQLite would carry out a statement, without running it, to show whether an index is
// used or a table scanned. The readable text is the fourth column of the plan, hence index 3.
void printPlan(sqlite3* db, const char* what, const QString& sql) {
    std::printf("  plan of %s:\n", what);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray explain = "explain query plan " + sql.toUtf8();
    if (sqlite3_prepare_v2(db, explain.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        std::printf("    %s\n", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
}

// The target is part of the printed text and is not compared with the figure, so a slow result
// does not change the exit code.
void printFigure(const char* what, double ours, const char* baseline, double plain) {
    std::printf("%-44s %8.1f ms  (target < 500)   %-34s %8.1f ms\n", what, ours, baseline, plain);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    // The default sizes matter here: the staff numbers and child ids added above assume 100 staff
    // and 1,000 students.
    const QString folder = benchProgramFolder(argc, argv, scratch.path(), DemoSize{});
    if (folder.isEmpty())
        return 1;

    WidgetMessageService messages;
    WidgetFileDialogService files;
    DialogModalRunner modals;
    FixedTime time;
    SystemDesktopService desktop;
    Session session;
    session.isAdmin = true;
    DataModule dm{ProgramFolder(folder)};
    // The short circuit keeps the order: the additions need the connection, and a failure in any
    // step ends the run before something is measured.
    if (!dm.connectDatabase() || !addStaffAndUnknownSwipes(dm.database()) ||
        !addFeesOfTheMonth(dm.database()))
        return 1;
    AppContext context{dm, {messages, files, modals, time, desktop}, session};
    Database& db = dm.database();
    std::printf(
        "%s swipes, %s staff swipes, %s fees; the day %s\n",
        qPrintable(db.exec(QStringLiteral("select count(*) from cf")).rows[0][0].toString()),
        qPrintable(db.exec(QStringLiteral("select count(*) from teachkq")).rows[0][0].toString()),
        qPrintable(db.exec(QStringLiteral("select count(*) from charge")).rows[0][0].toString()),
        qPrintable(kDay.toString(Qt::ISODate)));

    sqlite3* plain = nullptr;
    // A second, read-only connection to the same file for the baselines, opened after the
    // additions are committed so that both sides read the same rows.
    sqlite3_open_v2(db.fileName().toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    // the office's way today: show every swipe of every child and look through them
    const double listing = bestOf(2, [&] {
        plainSelectAll(plain, "Select a.*,b.stuid,b.name,b.所在班级,b.per_id,b.性别 From cf a,"
                              "student b where a.c=b.per_card order by b desc");
    });
    // the unknown cards as a plain statement finds them: every swipe looked at
    const double scan = bestOf(3, [&] {
        plainSelectAll(plain, "select c, d, count(*), min(b), max(b) from cf where not exists "
                              "(select 1 from student s where s.per_card = cf.c) group by c, d");
    });

    TodayFigures figures;
    // The result is captured by reference, so the values printed below are those of the last run,
    // while the time is that of the best.
    const double start = bestOf(5, [&] { figures = readToday(db, kDay); });
    printFigure("start area (children, staff, cards, fees)", start,
                "plain SQLite, whole pick-up listing", listing);
    // The unknown-card figure is optional; -1 is printed when it holds no value.
    std::printf("  children arrived %d, still here %d; staff here %d; unknown cards this week %d; "
                "fees today %.2f, this month %.2f\n",
                figures.children.total.arrived, figures.children.total.here,
                figures.staff.total.here, figures.unknownCardsThisWeek.value_or(-1),
                figures.fees.day, figures.fees.month);
    const auto part = [](const char* what, double ms) {
        std::printf("  of which %-33s %8.1f ms\n", what, ms);
    };
    // Each part is timed on its own and keeps its own best run, so the four need not add up to the
    // figure above.
    part("the children's day",
         bestOf(5, [&] { std::ignore = readDayAttendance(db, CardHolders::children(), kDay); }));
    part("the staff's day",
         bestOf(5, [&] { std::ignore = readDayAttendance(db, CardHolders::staff(), kDay); }));
    // Six days back plus the day itself spans a week, from 24 February to 2 March. Of the cards
    // added above, 700000 to 700006 were seen in it.
    part("the week's unknown cards",
         bestOf(5, [&] { std::ignore = countUnknownCardsSeen(db, kDay.addDays(-6), kDay); }));
    part("the fees", bestOf(5, [&] { std::ignore = readFeeTotals(db, kDay); }));

    UnknownCards unknown;
    const double cards = bestOf(5, [&] { unknown = readUnknownCards(db); });
    printFigure("cards no child holds (all time)", cards, "plain SQLite, scanning every swipe",
                scan);
    std::printf("  %lld unknown cards\n", (long long)unknown.cards.size());

    // Constructed outside the timed work and not shown on screen, so the figure covers refresh()
    // without building or painting the window.
    TodayWindow window(context);
    const double refresh = bestOf(5, [&] { window.refresh(); });
    printFigure("day's window: read and show everything", refresh,
                "plain SQLite, whole pick-up listing", listing);

    // The dates are typed into the statement, so they must be changed together with kDay. The
    // upper bound is the next midnight and is excluded, which takes in the whole day without
    // touching the column with a function, so an index on it stays usable.
    printPlan(plain, "the day's swipes",
              QStringLiteral("select h.rowid, h.stuid, h.name, h.[所在班级], s.b from cf s, "
                             "student h where s.b >= '2026-03-02 00:00:00' and s.b < "
                             "'2026-03-03 00:00:00' and h.per_card = s.c"));
    // The same half-open form for the month. The left join keeps fees whose student is missing;
    // they are counted under an empty class.
    printPlan(plain, "the fees",
              QStringLiteral("select s.[所在班级], count(*) from charge f left join student s on "
                             "s.stuid = f.id where f.handday >= '2026-03-01 00:00:00' and "
                             "f.handday < '2026-04-01 00:00:00' group by s.[所在班级]"));
    sqlite3_close(plain);
    return 0;
}
