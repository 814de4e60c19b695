// The pick-up listing over a million swipes on the SQLite file and on a PostgreSQL server: its
// first screen and jumps anywhere in it (dragging the scroll bar), each against a plain read of
// the whole statement on the same engine in the same run.
//
//   bench_listings FOLDER ["host=... port=... dbname=postgres user=..."] [swipes]
//
// FOLDER keeps the demo database (10,000 students, 1,000,000 swipes unless told) for later runs.
// With a connection string, a scratch database is created there (the demo file copied into it)
// and dropped at the end.
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/inifile.h"
#include "support/demodata.h"
#include "support/serveradmin.h"
#include "support/stopwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

using namespace zlv;
using namespace zlv::bench;

namespace {

constexpr int kScreenRows = 40;

void showScreen(const Dataset& listing, int from) {
    for (int row = from; row < from + kScreenRows && row < listing.recordCount(); ++row)
        for (int f = 0; f < listing.fields().size(); ++f)
            (void)listing.displayText(row, f);
}

// Every value of every row of the statement, through the engine's Qt driver and nothing else.
long long plainRead(Database& db, const QString& statement) {
    QSqlQuery query(db.handle());
    query.setForwardOnly(true);
    if (!query.exec(db.translate(statement)))
        return -1;
    QList<QVariantList> rows;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList& values = rows.emplaceBack();
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values << query.value(c);
    }
    return rows.size();
}

void measure(const char* engine, DataModule& dm) {
    Dataset& listing = *dm.terminals.pickUpListing;
    listing.close();
    const double firstScreen = bestOf(3, [&] {
        listing.close();
        std::ignore = listing.open();
        showScreen(listing, 0);
    });
    const int rows = listing.recordCount();
    // the first jump at once after opening waits for the places of every row, read behind the
    // first screen; later jumps land on pages not read before
    const double firstJump = bestOf(1, [&] { showScreen(listing, rows / 3); });
    double slowestJump = 0;
    double jumps = 0;
    const QList<double> places{0.5, 0.999, 0.25, 0.75, 0.1};
    for (double place : places) {
        const double jump = bestOf(1, [&] { showScreen(listing, int(rows * place)); });
        slowestJump = std::max(slowestJump, jump);
        jumps += jump;
    }
    long long plainRows = 0;
    const double whole =
        bestOf(1, [&] { plainRows = plainRead(dm.database(), listing.statement()); });
    std::printf("%s: %d rows in the listing, %lld read plainly\n", engine, rows, plainRows);
    std::printf("  %-44s %9.1f ms  plain full read %9.1f ms  ratio %6.4f\n",
                "first screen (open, count, 40 rows)", firstScreen, whole, firstScreen / whole);
    std::printf("  %-44s %9.1f ms  plain full read %9.1f ms  ratio %6.4f\n",
                "a jump at once after opening", firstJump, whole, firstJump / whole);
    std::printf("  %-44s %9.1f ms  plain full read %9.1f ms  ratio %6.4f  (target <= 0.05)\n",
                "slowest of five later jumps (40 rows)", slowestJump, whole, slowestJump / whole);
    std::printf("  %-44s %9.1f ms\n", "mean jump", jumps / double(places.size()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_listings FOLDER [\"host=... dbname=... user=...\"] "
                             "[swipes]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    DemoSize size;
    size.students = 10000;
    size.swipes = argc > 3 ? std::atoi(argv[3]) : 1000000;
    QDir(folder).mkpath(QStringLiteral("data"));
    const QString file = QDir(folder).filePath(QStringLiteral("data/kindergarten.zvd"));
    if (!QFileInfo::exists(file))
        if (const QString error = createDemoDatabase(file, size); !error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    {
        DataModule dm{ProgramFolder(folder)};
        if (!dm.connectDatabase())
            return 1;
        measure("file", dm);
    }
    if (argc < 3)
        return 0;
    const std::optional<ServerSettings> admin =
        parseConnectionString(QString::fromLocal8Bit(argv[2]));
    if (!admin)
        return 2;
    ServerSettings server = *admin;
    server.name = QStringLiteral("zlv_bench_%1").arg(QCoreApplication::applicationPid());
    if (!runOnServer(*admin, QStringLiteral("create database ") + server.name))
        return 1;
    const CopyOutcome copied =
        copyDatabase(DatabaseTarget::file(file), DatabaseTarget::onServer(server));
    if (copied.error.isEmpty()) {
        QTemporaryDir serverHome;
        IniFile settings(QDir(serverHome.path()).filePath(QStringLiteral("ZLV.ini")));
        std::ignore = writeServerSettings(settings, server);
        DataModule dm{ProgramFolder(serverHome.path())};
        if (dm.connectDatabase())
            measure("server", dm);
        else
            std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
    } else {
        std::fprintf(stderr, "copy: %s\n", qPrintable(copied.error));
    }
    return runOnServer(*admin, QStringLiteral("drop database %1 with (force)").arg(server.name))
               ? 0
               : 1;
}
