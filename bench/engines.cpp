// The store and the daily read cycle on the SQLite file and on a PostgreSQL server, side by side:
//   bench_engines "host=... port=... dbname=postgres user=..." [students] [swipes]
// The connection names a database of a user who may create databases; a scratch database is
// created there (the demo file copied into it) and dropped at the end.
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
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace zlv;
using namespace zlv::bench;

namespace {

// Swipes in one write run. The row labels printed in main spell out 12,000, so a change here needs
// those texts changed too.
constexpr int kBlocks = 12000;

// The swipe depends on i alone: i = 1005 gives card 100005 at 07:16:45. Cards come round every
// 1,000 swipes, and as the same i gives the same swipe, a second run writes equal rows again,
// which is what the removal of repeats needs to work on.
SwipeRecord swipe(int i) {
    const QDate day(2026, 1, 5);
    return {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(7, 0).addSecs(i % 36000)),
            QStringLiteral("%1").arg(100000 + i % 1000), QStringLiteral("01")};
}

// One engine's times in milliseconds. Both engines fill the same fields through measure, and main
// prints them in pairs.
struct Figures {
    double openStudents = 0;
    double openListing = 0;
    double insertRowByRow = 0;
    double appendThroughDataset = 0;
    double writeSwipes = 0;
    double removeRepeats = 0;
    double readCycle = 0;
};

// Writing runs are repeated more: a loaded machine disturbs them most.
constexpr int kWriteRuns = 5;

// Swipes written as every row was before batching: one prepared insert per row, one transaction.
void insertRowByRow(Database& db) {
    // All rows share one transaction, so the figure shows the cost per statement and not that of
    // 12,000 commits.
    TransactionScope scope(db);
    QSqlQuery insert(db.handle());
    // This query goes straight to the driver's handle, so the statement has to be translated for
    // the engine here. It is prepared once; the loop only binds and executes.
    std::ignore = insert.prepare(
        db.translate(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, ?)")));
    for (int i = 0; i < kBlocks; ++i) {
        const SwipeRecord s = swipe(i);
        // The two date values are bound in their stored form through toStoredValue; the card and
        // terminal numbers are bound as the text they are.
        insert.bindValue(0, toStoredValue(s.swipeDate));
        insert.bindValue(1, toStoredValue(s.swipeTime));
        insert.bindValue(2, s.cardNumber);
        insert.bindValue(3, s.terminalNumber);
        std::ignore = insert.exec();
    }
    // Ends the prepared statement's activity before the commit, so that it is not still open on
    // the connection when the transaction closes.
    insert.finish();
    std::ignore = scope.commit();
}

// The same swipes as insertRowByRow, handed to SwipeWriter. It is measured alone and also supplies
// fresh repeats for the removal and the read cycle.
void writeSwipes(Database& db) {
    SwipeWriter writer(db, SwipeTable::pickUp());
    for (int i = 0; i < kBlocks; ++i)
        std::ignore = writer.add(swipe(i));
    std::ignore = writer.commit();
}

// What the office does every day, measured on one data module.
Figures measure(DataModule& dm) {
    Figures f;
    // The two opening figures come first because the steps after them add swipes; taken later,
    // they would cover a larger table than the demo's. Each run closes before it opens, so that it
    // pays for a full opening.
    f.openStudents = bestOf(3, [&] {
        dm.students.records->close();
        std::ignore = dm.students.records->open();
    });
    f.openListing = bestOf(3, [&] {
        dm.terminals.pickUpListing->close();
        std::ignore = dm.terminals.pickUpListing->open();
    });
    f.insertRowByRow = bestOf(kWriteRuns, [&] { insertRowByRow(dm.database()); });
    Dataset swipes(dm.database(), QStringLiteral("swipes"));
    // The condition is never true, so the dataset opens with the table's columns and no rows: the
    // appending is measured without loading the swipes already stored.
    swipes.setStatement(QStringLiteral("select * from cf where 1=0"));
    swipes.setBaseTable(QStringLiteral("cf"));
    swipes.setWritable(true);
    std::ignore = swipes.open();
    // One append, four values and one post per swipe, in a single transaction as in
    // insertRowByRow, so the difference between those two figures is what the dataset adds.
    f.appendThroughDataset = bestOf(kWriteRuns, [&] {
        TransactionScope scope(dm.database());
        for (int i = 0; i < kBlocks; ++i) {
            const SwipeRecord s = swipe(i);
            std::ignore = swipes.append();
            swipes.setValue(QStringLiteral("a"), s.swipeDate);
            swipes.setValue(QStringLiteral("b"), s.swipeTime);
            swipes.setValue(QStringLiteral("c"), s.cardNumber);
            swipes.setValue(QStringLiteral("d"), s.terminalNumber);
            std::ignore = swipes.post();
        }
        std::ignore = scope.commit();
    });
    f.writeSwipes = bestOf(kWriteRuns, [&] { writeSwipes(dm.database()); });
    // the removal alone, after each read's swipes were written
    f.removeRepeats = 1e300;
    // Each pass writes the swipes anew, since the pass before removed its repeats. The writing
    // stays outside the inner bestOf, so the minimum is taken by hand; a bestOf(3) around both
    // would time the writing as well.
    for (int run = 0; run < 3; ++run) {
        writeSwipes(dm.database());
        f.removeRepeats =
            std::min(f.removeRepeats, bestOf(1, [&] {
                         std::ignore = removeRepeatedSwipes(dm.database(), SwipeTable::pickUp());
                     }));
    }
    // a terminal read: its swipes written in one transaction, repeats removed, listing reopened
    f.readCycle = bestOf(3, [&] {
        writeSwipes(dm.database());
        std::ignore = removeRepeatedSwipes(dm.database(), SwipeTable::pickUp());
        dm.terminals.pickUpListing->close();
        std::ignore = dm.terminals.pickUpListing->open();
    });
    return f;
}

void printRow(const char* what, double file, double server) {
    // A last figure above 1 means the server is slower: 20 ms on the file and 30 ms on the server
    // print 1.50. A file time of zero prints 0.00 instead of dividing by it.
    std::printf("%-64s file %9.1f ms  server %9.1f ms  server/file %5.2f\n", what, file, server,
                file > 0 ? server / file : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<ServerSettings> admin =
        argc > 1 ? parseConnectionString(QString::fromLocal8Bit(argv[1])) : std::nullopt;
    // A missing connection string and one that cannot be parsed end alike, with status 2; failures
    // later on return 1.
    if (!admin) {
        std::fprintf(stderr, "usage: bench_engines \"host=... dbname=... user=...\" "
                             "[students] [swipes]\n");
        return 2;
    }
    DemoSize size;
    size.students = argc > 2 ? std::atoi(argv[2]) : 10000;
    size.swipes = argc > 3 ? std::atoi(argv[3]) : 200000;
    QTemporaryDir scratch;
    if (demoProgramFolder(scratch.path(), size).isEmpty())
        return 1;
    const QString file = scratch.filePath(QStringLiteral("data/kindergarten.zvd"));

    ServerSettings server = *admin;
    // Only the database name differs from the given connection. The process number keeps runs at
    // the same time apart, and the original settings stay in use for creating and dropping, as
    // PostgreSQL cannot drop the database a session is connected to.
    server.name = QStringLiteral("zlv_bench_%1").arg(QCoreApplication::applicationPid());
    if (!runOnServer(*admin, QStringLiteral("create database ") + server.name))
        return 1;

    CopyOutcome copied;
    // The copy has to come before any measuring: measure writes swipes into the file, and a later
    // copy would start the server with more rows than the file had.
    const double copy = bestOf(1, [&] {
        copied = copyDatabase(DatabaseTarget::file(file), DatabaseTarget::onServer(server));
    });
    if (!copied.error.isEmpty()) {
        std::fprintf(stderr, "copy: %s\n", qPrintable(copied.error));
        return 1;
    }
    std::printf("%d students, %d swipes; copying the file to the server took %.1f s\n",
                size.students, size.swipes, copy / 1000);

    Figures onFile;
    Figures onServer;
    {
        // The block closes the file's data module before the server's turn begins.
        DataModule dm{ProgramFolder(scratch.path())};
        if (!dm.connectDatabase())
            return 1;
        onFile = measure(dm);
    }
    {
        // A second program folder holding only the settings file, which leads the data module to
        // the server. The settings must be written before the module is created and connects.
        QTemporaryDir serverHome;
        IniFile settings(QDir(serverHome.path()).filePath(QStringLiteral("ZLV.ini")));
        std::ignore = writeServerSettings(settings, server);
        DataModule dm{ProgramFolder(serverHome.path())};
        if (!dm.connectDatabase()) {
            std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
            return 1;
        }
        onServer = measure(dm);
    }
    printRow("open students.records", onFile.openStudents, onServer.openStudents);
    printRow("open the pick-up listing", onFile.openListing, onServer.openListing);
    printRow("12,000 swipes one insert each (as before), one transaction", onFile.insertRowByRow,
             onServer.insertRowByRow);
    printRow("append 12,000 swipes through a dataset, one transaction", onFile.appendThroughDataset,
             onServer.appendThroughDataset);
    printRow("write 12,000 swipes through SwipeWriter", onFile.writeSwipes, onServer.writeSwipes);
    printRow("remove the repeats of 12,000 new swipes", onFile.removeRepeats,
             onServer.removeRepeats);
    printRow("read cycle: write 12,000 swipes, remove repeats, reopen listing", onFile.readCycle,
             onServer.readCycle);
    // The server's data module is gone by now; force ends other sessions that would still block
    // the drop. Whether the drop worked decides the exit status.
    return runOnServer(*admin, QStringLiteral("drop database %1 with (force)").arg(server.name))
               ? 0
               : 1;
}
