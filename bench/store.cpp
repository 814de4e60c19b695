// Datasets against plain SQLite doing the same work in the same run.
#include "store/database.h"
#include "store/datamodule.h"
#include "support/demodata.h"
#include "support/stopwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <tuple>

using namespace zlv;
using namespace zlv::bench;

namespace {

// An inner join: a swipe whose card belongs to no student is left out. In "order by b" the b is
// the result column from cf, not the table alias, so the newest swipes come first; "1=1" changes
// nothing.
const char* const kListing =
    "Select a.*,b.stuid,b.name,b.所在班级,b.per_id,b.性别 From cf a,student b "
    "where a.c=b.per_card and 1=1 order by b desc";

// Times stay within the hour from 08:00:00 and start over after 3,600 swipes: i = 3661 gives
// minute 61 % 60 = 1 and second 1, so 08:01:01. Cards repeat every 1,000, so the same time with
// the same card would return only after 18,000 swipes, more than one batch has.
void appendSwipes(Dataset& swipes, int count) {
    for (int i = 0; i < count; ++i) {
        std::ignore = swipes.append(); // measured as the program does it
        swipes.setValue(QStringLiteral("a"), QStringLiteral("2026-01-05 00:00:00"));
        swipes.setValue(QStringLiteral("b"), QStringLiteral("2026-01-05 08:%1:%2")
                                                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                                 .arg(i % 60, 2, 10, QLatin1Char('0')));
        swipes.setValue(QStringLiteral("c"), QStringLiteral("%1").arg(100000 + i % 1000));
        swipes.setValue(QStringLiteral("d"), QStringLiteral("01"));
        std::ignore = swipes.post();
    }
}

// Writes the same values as appendSwipes() and has to be kept in step with it, or the two times no
// longer measure the same work. It opens its own transaction, while the dataset side gets one from
// its caller.
void plainAppendSwipes(sqlite3* db, int count) {
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "insert into cf (a, b, c, d) values (?, ?, ?, ?)", -1, &stmt, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string b = QStringLiteral("2026-01-05 08:%1:%2")
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                  .toStdString();
        const std::string c = std::to_string(100000 + i % 1000);
        sqlite3_bind_text(stmt, 1, "2026-01-05 00:00:00", -1, SQLITE_STATIC);
        // The strings built in the loop are copied by SQLite because they end with each pass; the
        // literals beside them live as long as the program and can be bound as SQLITE_STATIC.
        sqlite3_bind_text(stmt, 2, b.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, c.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, "01", -1, SQLITE_STATIC);
        sqlite3_step(stmt);
        // Makes the statement ready for the next row without preparing it again.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    DemoSize size;
    size.students = 10000;
    const QString folder = benchProgramFolder(argc, argv, scratch.path(), size);
    if (folder.isEmpty())
        return 1;
    DataModule dm{ProgramFolder(folder)};
    if (!dm.connectDatabase())
        return 1;
    sqlite3* plain = nullptr;
    // A second connection to the same file, so both sides read the same rows.
    sqlite3_open(dm.databaseFileName().toUtf8().constData(), &plain);

    const double stuOurs = bestOf(5, [&] {
        // Without closing first, later runs would not measure an opening from the start.
        dm.students.records->close();
        std::ignore = dm.students.records->open();
    });
    const double stuPlain = bestOf(5, [&] { plainSelectAll(plain, "select * from student"); });
    printRatio("open students.records over 10,000 students", stuOurs, stuPlain, 3.0);

    const double listOurs = bestOf(3, [&] {
        dm.terminals.pickUpListing->close();
        std::ignore = dm.terminals.pickUpListing->open();
    });
    const double listPlain = bestOf(3, [&] { plainSelectAll(plain, kListing); });
    std::printf("  (listing rows: %d)\n", dm.terminals.pickUpListing->recordCount());
    printRatio("open the pick-up listing over 1,000,000 swipes", listOurs, listPlain, 3.0);
    dm.terminals.pickUpListing->close();

    constexpr int kBlocks = 12000;
    Dataset swipes(dm.database(), QStringLiteral("swipes"));
    // The condition is false for every row, so the dataset opens with the columns of cf but none
    // of its swipes, and appending is measured without first loading the table.
    swipes.setStatement(QStringLiteral("select * from cf where 0"));
    swipes.setBaseTable(QStringLiteral("cf"));
    swipes.setWritable(true);
    std::ignore = swipes.open();
    const double appendOurs = bestOf(3, [&] {
        // One transaction for the whole batch, as on the plain side; a commit for each row would
        // hide the dataset's own cost.
        TransactionScope scope(dm.database());
        appendSwipes(swipes, kBlocks);
        // Committed within each run, which also frees the file for the plain connection: SQLite
        // allows one writer at a time.
        scope.commit();
    });
    const double appendPlain = bestOf(3, [&] { plainAppendSwipes(plain, kBlocks); });
    printRatio("append 12,000 swipes through a dataset, one transaction", appendOurs, appendPlain,
               3.0);

    sqlite3_close(plain);
    return 0;
}
