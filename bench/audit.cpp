// What the change log costs the stores it records, and how soon its window shows a long log:
//   bench_audit ["host=... port=... dbname=postgres user=..."] [log rows]
// Without a connection only the file is measured. The server's connection names a database of a
// user who may create databases; a scratch database is created there and dropped at the end.
#include "audit/changelogsearch.h"
#include "store/changelog.h"
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/inifile.h"
#include "support/demodata.h"
#include "support/serveradmin.h"
#include "support/stopwatch.h"
#include "terminals/swipetable.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

using namespace zlv;
using namespace zlv::bench;

namespace {

constexpr int kSwipes = 12000;
constexpr int kEdits = 1000;
constexpr int kRuns = 11;

QList<SwipeRecord> someSwipes(int run) {
    QList<SwipeRecord> swipes;
    const QDate day = QDate(2026, 1, 5).addDays(run);
    for (int i = 0; i < kSwipes; ++i)
        swipes << SwipeRecord{QDateTime(day, QTime(0, 0)),
                              QDateTime(day, QTime(7, 0).addSecs(i % 36000)),
                              QStringLiteral("%1").arg(100000 + i % 1000), QStringLiteral("01")};
    return swipes;
}

// One terminal read's store and 1,000 student edits, each stored on its own as the window does.
void storeTheDaysWork(DataModule& dm, int run) {
    Database& db = dm.database();
    const StoredSwipes stored = storeSwipes(db, SwipeTable::pickUp(), someSwipes(run));
    int kept = 0;
    std::ignore =
        removeRepeatsOfRead(db, SwipeTable::pickUp(), stored.rows, 1, stored.written, &kept);
    Dataset& students = *dm.students.records;
    std::ignore = students.first();
    for (int i = 0; i < kEdits && !students.eof(); ++i) {
        std::ignore = students.edit();
        std::ignore = students.setValue(QStringLiteral("家庭地址"),
                                        QStringLiteral("第 %1 次：%2 号").arg(run).arg(i));
        std::ignore = students.post();
        std::ignore = students.next();
    }
}

struct Cost {
    double withLog = 0; // medians
    double without = 0;
    double ratio = 0; // the median of each pair's ratio: a pair's two runs share the machine's mood
    double processorRatio = 0; // the same of this process's time, steadier on a shared disk
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs with and without the log alternate in pairs, so that the machine's drift touches both
// alike (a commit's wait for the disk varies from run to run).
Cost measureStores(DataModule& dm) {
    std::ignore = dm.students.records->open();
    ChangeLog& log = dm.database().changeLog();
    std::vector<double> wall[2];
    std::vector<double> ratios;
    std::vector<double> processorRatios;
    for (int run = 0; run < kRuns; ++run) {
        Timing pair[2];
        for (const bool recording : {true, false}) {
            log.setRecording(recording);
            pair[recording] =
                bestTimingOf(1, [&] { storeTheDaysWork(dm, run * 2 + int(recording)); });
            wall[recording].push_back(pair[recording].wall);
        }
        ratios.push_back(pair[1].wall / pair[0].wall);
        processorRatios.push_back(pair[1].processor / pair[0].processor);
    }
    log.setRecording(true);
    return {median(wall[1]), median(wall[0]), median(ratios), median(processorRatios)};
}

// Fills the log with `rows` entries at once (one statement), spread over a year.
bool fillLog(Database& db, int rows) {
    const QString columns = QStringLiteral("logtime, userid, username, computer, tablename, "
                                           "recordkey, action, changes, note");
    const QString entry = QStringLiteral("1, 'admin', '前台', 'student', %2, '修改', "
                                         "'[[\"家庭地址\",\"东街1号\",\"西街2号\"]]', null");
    const QString statement =
        db.dialect().changesRowsInsideWith()
            ? QStringLiteral("insert into changelog (%1) select to_char(timestamp '2026-01-01' + "
                             "i * interval '31 seconds', 'YYYY-MM-DD HH24:MI:SS'), %2 from "
                             "generate_series(1, cast(? as integer)) i")
                  .arg(columns, entry.arg(QStringLiteral("lpad(cast(i % 5000 as text), 6, '0')")))
            : QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where "
                             "i < ?) insert into changelog (%1) select strftime('%Y-%m-%d "
                             "%H:%M:%S', '2026-01-01', (i * 31) || ' seconds'), %2 from n")
                  .arg(columns, entry.arg(QStringLiteral("printf('%06d', i % 5000)")));
    const SqlResult r = db.exec(statement, {rows});
    if (!r.ok)
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
    return r.ok;
}

// The window's first screen over a long log, beside reading the whole log.
bool measureListing(DataModule& dm, const char* engine, int rows) {
    if (!fillLog(dm.database(), rows))
        return false;
    if (const QString refresh = dm.database().dialect().refreshStatistics(); !refresh.isEmpty())
        std::ignore = dm.database().exec(refresh);
    Dataset& entries = *dm.audit.entries;
    const ChangeLogQuery everything = buildChangeLogSearch({});
    const double firstScreen = bestOf(kRuns, [&] {
        entries.close();
        std::ignore = entries.reopen(everything.statement, everything.values);
        std::ignore = entries.valueAt(0, QStringLiteral("recordkey"));
        std::ignore = entries.recordCount(); // the window says how many there are
    });
    const double wholeRead = bestOf(
        1, [&] { std::ignore = dm.database().exec(everything.statement, everything.values); });
    std::printf("%-6s %d log rows: first screen and count %.1f ms, reading them all %.1f ms "
                "(%.3f)\n",
                engine, entries.recordCount(), firstScreen, wholeRead, firstScreen / wholeRead);
    entries.close();
    return true;
}

void printRow(const char* what, const char* engine, const Cost& cost) {
    std::printf("%-24s %-6s median with log %8.1f ms  without %8.1f ms  ratio %5.2f  "
                "(processor %5.2f)\n",
                what, engine, cost.withLog, cost.without, cost.ratio, cost.processorRatio);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<ServerSettings> admin =
        argc > 1 && argv[1][0] ? parseConnectionString(QString::fromLocal8Bit(argv[1]))
                               : std::nullopt;
    const int logRows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    DemoSize size;
    size.students = 2000;
    size.swipes = 100000;
    QTemporaryDir scratch;
    if (demoProgramFolder(scratch.path(), size).isEmpty())
        return 1;
    std::printf("%d students, %d swipes; a day's work: %d swipes read and %d student edits\n",
                size.students, size.swipes, kSwipes, kEdits);
    {
        DataModule dm{ProgramFolder(scratch.path())};
        if (!dm.connectDatabase())
            return 1;
        printRow("store a day's work", "file", measureStores(dm));

        if (!measureListing(dm, "file", logRows))
            return 1;
    }
    if (!admin)
        return 0;

    ServerSettings server = *admin;
    server.name = QStringLiteral("zlv_bench_%1").arg(QCoreApplication::applicationPid());
    if (!runOnServer(*admin, QStringLiteral("create database ") + server.name))
        return 1;
    int status = 0;
    {
        // the demo without the long log
        QTemporaryDir fresh;
        const QString demo = QDir(fresh.path()).filePath(QStringLiteral("demo.zvd"));
        const CopyOutcome copied =
            createDemoDatabase(demo, size).isEmpty()
                ? copyDatabase(DatabaseTarget::file(demo), DatabaseTarget::onServer(server))
                : CopyOutcome{QStringLiteral("demo"), {}};
        QTemporaryDir serverHome;
        IniFile settings(QDir(serverHome.path()).filePath(QStringLiteral("ZLV.ini")));
        std::ignore = writeServerSettings(settings, server);
        DataModule dm{ProgramFolder(serverHome.path())};
        if (!copied.error.isEmpty() || !dm.connectDatabase()) {
            std::fprintf(stderr, "%s%s\n", qPrintable(copied.error), qPrintable(dm.lastError()));
            status = 1;
        } else {
            printRow("store a day's work", "server", measureStores(dm));
            if (!measureListing(dm, "server", logRows))
                status = 1;
        }
    }
    if (!runOnServer(*admin, QStringLiteral("drop database %1 with (force)").arg(server.name)))
        status = 1;
    return status;
}
