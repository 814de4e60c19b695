// Card terminal figures: reading a full dump of 12,000 blocks from the terminal simulator over
// TCP and over a pseudo-terminal, at full speed and paced like a 9600 baud line, and
// removeRepeatedSwipes over 1,000,000 swipes against the same statements in plain SQLite.
//
//   bench_terminals [blocks] [swipes]     (defaults 12000 and 1000000)

#include "../tests/terminals/operationrun.h"
#include "../tests/terminals/terminalsimulator.cpp"
#include "app/appcontext.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "support/benchservices.h"
#include "terminals/swipetable.h"
#include "terminals/terminaloperations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <tuple>

using namespace zlv;
using namespace zlv::bench;
using test::TerminalSimulator;

namespace {

// The zeros are also what a failed set-up returns, so a line with 0 swipes stored means that the
// reading did not take place.
struct ReadFigure {
    double seconds = 0;
    int rows = 0;
};

// Builds a fresh database, points its link settings at the simulator, runs one receive and counts
// what arrived. Starting empty matters: the count covers the whole cf table, so rows left from an
// earlier reading would be added to it.
ReadFigure readDump(const QString& folder, TerminalSimulator& simulator,
                    TerminalLink::Transport transport, TimeSource& time) {
    QFile::remove(folder + QStringLiteral("/data/kindergarten.zvd"));
    if (!Database::create(folder + QStringLiteral("/data/kindergarten.zvd"),
                          QStringLiteral("admin"), QStringLiteral("secret"))
             .isEmpty())
        return {};
    DataModule dm{ProgramFolder(folder)};
    // The order counts: connect, open the settings, then put the record into edit mode so that
    // values can be set. The first failure stops the chain.
    if (!dm.connectDatabase() || !dm.terminals.linkSettings->open() ||
        !dm.terminals.linkSettings->edit())
        return {};
    // The TCP address travels through the database, not through LinkSettings below, so it has to
    // be posted before the operation starts. The port comes from the running simulator.
    dm.terminals.linkSettings->setValue(QStringLiteral("equipip"), QStringLiteral("127.0.0.1"));
    dm.terminals.linkSettings->setValue(QStringLiteral("equipport"),
                                        QString::number(simulator.tcpPort()));
    if (!dm.terminals.linkSettings->post())
        return {};
    PrintingMessages messages;
    NoFiles files;
    NoModals modals;
    NoDesktop desktop;
    Session session;
    session.isAdmin = true;
    AppContext context{dm, Services{messages, files, modals, time, desktop}, session};
    TerminalOperations operations(context, nullptr, SwipeTable::pickUp(),
                                  *dm.terminals.pickUpListing, OperationTexts::pickUp());
    // The operation asks for its settings through this callback, which captures by reference;
    // transport and simulator both outlive the operation.
    operations.setSettings([&] {
        return LinkSettings{transport, simulator.ptyPath(), QStringLiteral("1")};
    });
    // Started after the set-up, so creating the database and saving the settings stay out of the
    // figure.
    QElapsedTimer clock;
    clock.start();
    test::runOperation(operations, &TerminalOperations::receive);
    ReadFigure figure{clock.nsecsElapsed() / 1e9, 0};
    // value(0) yields an empty default for a missing row or column, so a failed count reads as 0
    // instead of running past the end.
    figure.rows = dm.database()
                      .exec(QStringLiteral("select count(*) from cf"))
                      .rows.value(0)
                      .value(0)
                      .toInt();
    return figure;
}

// Runs a statement without results. SQLite allocates the error text, so it has to be released with
// sqlite3_free after printing.
bool execPlain(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::printf("  sqlite: %s\n", error);
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Writes the swipes through SQLite directly, in one transaction, and closes the connection before
// returning, so that the caller can copy the finished file.
void fillSwipes(const QString& file, int swipes) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    execPlain(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into cf (a, b, c, d) values (?, ?, ?, '01')", -1, &insert,
                       nullptr);
    const QDateTime start(QDate(2026, 1, 5), QTime(7, 0));
    for (int i = 0; i < swipes; ++i) {
        // The numbers run through the first half twice: with 1,000,000 swipes, i = 0 and i =
        // 500,000 both give card 100000 at 07:00:00. The repeats are therefore far apart in the
        // table, not side by side. At least 2 swipes are needed, as half the count is the divisor.
        const int distinct = i % (swipes / 2); // every swipe twice
        const QDateTime when = start.addSecs(qint64(distinct) * 7);
        const QByteArray day =
            when.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        const QByteArray time = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        // 800 cards in rotation. Distinct swipes are 7 seconds apart, so two of them never share a
        // time, and just the intended repeats are equal rows.
        const QByteArray card = QByteArray::number(100000 + distinct % 800);
        // SQLITE_TRANSIENT makes SQLite take its own copy. The bindings survive sqlite3_reset,
        // while these byte arrays end with each pass of the loop.
        sqlite3_bind_text(insert, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, card.constData(), int(card.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execPlain(db, "commit");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 12000;
    const int swipes = argc > 2 ? std::atoi(argv[2]) : 1000000;

    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    TerminalSimulator simulator;
    // more swipes than the count announces: the reader stops at the count
    simulator.setSwipes(TerminalSimulator::makeSwipes(blocks,
                                                      QDateTime(QDate(2026, 3, 2), QTime(7, 0)),
                                                      {"100001", "100002", "100003", "100004"}));
    TerminalSimulator::Behaviour behaviour;
    // The count is padded to five digits: 500 blocks are announced as "00500".
    behaviour.countReply = QByteArray::number(blocks).rightJustified(5, '0');
    simulator.setBehaviour(behaviour);

    // The division is on whole milliseconds, so an interval below 100 ms becomes 0.
    ScaledTime fast(100);
    std::printf("Reading %d blocks (fixed pauses and waits shortened 100 times)\n", blocks);
    for (const auto transport : {TerminalLink::Transport::Tcp, TerminalLink::Transport::Serial}) {
        const ReadFigure f = readDump(folder.path(), simulator, transport, fast);
        std::printf("  %-16s full speed: %7.3f s, %d swipes stored\n",
                    transport == TerminalLink::Transport::Tcp ? "TCP" : "pseudo-terminal",
                    f.seconds, f.rows);
    }

    // A character on the line takes ten bits, the eight data bits with a start and a stop bit, so
    // 9600 baud carries 960 characters a second.
    behaviour.charactersPerSecond = 960;
    simulator.setBehaviour(behaviour);
    // The plain time source leaves the program's intervals undivided, so this reading includes its
    // real pauses.
    TimeSource realTime;
    // The least time the line itself needs, at 10 characters a block: 12,000 blocks are 120,000
    // characters, or 125 seconds. The ratio printed below shows how much the program adds to that.
    const double lineLimit = blocks * 10 / 960.0;
    const ReadFigure paced =
        readDump(folder.path(), simulator, TerminalLink::Transport::Serial, realTime);
    std::printf("  pseudo-terminal paced at 9600 baud (program's intervals): %7.3f s, %d swipes, "
                "line-rate limit %.3f s, ratio %.3f\n",
                paced.seconds, paced.rows, lineLimit, paced.seconds / lineLimit);

    std::printf("removeRepeatedSwipes over %d swipes (every swipe twice)\n", swipes);
    const QString ours = folder.path() + QStringLiteral("/ours.zvd");
    const QString plain = folder.path() + QStringLiteral("/plain.zvd");
    std::ignore = Database::create(ours, QStringLiteral("admin"), QStringLiteral("secret"));
    fillSwipes(ours, swipes);
    // Copied before either side runs, so both start from the same rows and the same schema.
    QFile::copy(ours, plain);

    double oursSeconds = 0;
    {
        Database db;
        std::ignore = db.open(ours, QStringLiteral("bench")); // a failure shows in the figures
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (!removeRepeatedSwipes(db, SwipeTable::pickUp(), &error))
            std::printf("  failed: %s\n", qPrintable(error));
        // Read before the rows are counted, so that the count is not part of the time.
        oursSeconds = clock.nsecsElapsed() / 1e9;
        std::printf(
            "  ours:         %7.3f s, %d rows left\n", oursSeconds,
            db.exec(QStringLiteral("select count(*) from cf")).rows.value(0).value(0).toInt());
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(plain.toUtf8().constData(), &db);
        // Set before the clock starts, since switching the journal mode is not part of the work
        // compared.
        execPlain(db, "pragma journal_mode=wal");
        QElapsedTimer clock;
        clock.start();
        execPlain(db, "begin");
        execPlain(db, "drop table if exists tempinfo");
        // "distinct *" compares whole rows, so a swipe is dropped when all its columns match
        // another's. Of 1,000,000 swipes 500,000 remain, and they go back into cf in order of
        // time.
        execPlain(db, "create table tempinfo as select distinct * from cf order by b");
        execPlain(db, "delete from cf");
        execPlain(db, "insert into cf select * from tempinfo order by b");
        execPlain(db, "drop table tempinfo");
        execPlain(db, "commit");
        // Taken after the commit but before closing, so the work SQLite does on close is left out,
        // as it is for the program's own figure.
        const double plainSeconds = clock.nsecsElapsed() / 1e9;
        sqlite3_close(db);
        std::printf("  plain SQLite: %7.3f s; ratio %.2f\n", plainSeconds,
                    oursSeconds / plainSeconds);
    }
    return 0;
}
