// Costs that should follow the day's work rather than the years of history, each printed beside
// its baseline from the same run: opening the swipe listings, removing repeats after a read,
// starting the program and the whole daily read.
//
//   bench_scale [FOLDER]
//
// FOLDER keeps the demo database (10,000 students, 1,000,000 pick-up swipes; with
// BENCH_SCALE_STAFF set, 1,000,000 staff swipes are added once) for later runs. Every step works
// on copies; BENCH_SCALE_ONLY=listings|repeats|startup|daily runs one step.

#include "../tests/terminals/operationrun.h"
#include "../tests/terminals/terminalsimulator.cpp"
#include "app/appcontext.h"
#include "app/commandtable.h"
#include "commands.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "shell/startupimage.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "support/benchservices.h"
#include "support/demodata.h"
#include "support/stopwatch.h"
#include "terminals/swipetable.h"
#include "terminals/terminaloperations.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace zlv;
using namespace zlv::bench;

namespace {

// The label in listings() spells out "40 rows", so it has to change together with this number.
constexpr int kScreenRows = 40;
constexpr int kReadSwipes = 1000;
constexpr int kPauseDivisor = 100; // as in bench_terminals

// Takes the resident memory from the VmRSS line, which Linux gives in kB: "VmRSS:   20480 kB"
// loses its six-character label, is trimmed, and its first word divided by 1024 gives 20. Without
// such a line the result is 0.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// A failure is printed but not returned, so the caller goes on and its figures mean nothing after
// that message. The connection name tells apart databases that are open together, such as "ours"
// and "rebuilt" in repeats().
void openDatabase(Database& db, const QString& file, const QString& connection) {
    if (!db.open(file, connection))
        std::printf("  cannot open %s: %s\n", qPrintable(file), qPrintable(db.lastError()));
}

void connectDataModule(DataModule& dm) {
    if (!dm.connectDatabase())
        std::printf("  cannot open the database: %s\n", qPrintable(dm.lastError()));
}

// Reads the first cell of the first row; a statement that gives no row counts as 0.
long long count(Database& db, const QString& sql) {
    return db.exec(sql).rows.value(0).value(0).toLongLong();
}

// A program folder holding a copy of the database.
QString copyFolder(const QString& root, const QString& name, const QString& database) {
    const QString folder = root + u'/' + name;
    QDir(folder).mkpath(QStringLiteral("data"));
    // QFile::copy does not overwrite an existing file, so an earlier copy has to go first.
    QFile::remove(folder + QStringLiteral("/data/kindergarten.zvd"));
    QFile::copy(database, folder + QStringLiteral("/data/kindergarten.zvd"));
    return folder;
}

QString databaseIn(const QString& folder) {
    return folder + QStringLiteral("/data/kindergarten.zvd");
}

// Fills teachkq only when it is empty. The rows go in as one transaction, so a run broken off
// before the commit leaves the table empty and the next run starts again; a table with rows in it
// is not topped up to a larger number.
void addStaffSwipes(const QString& file, int swipes) {
    {
        // The block ends this connection before the plain one below starts writing to the same
        // file.
        Database db;
        openDatabase(db, file, QStringLiteral("staffswipes"));
        if (count(db, QStringLiteral("select count(*) from teachkq")) > 0)
            return;
    }
    std::printf("adding %d staff swipes...\n", swipes);
    // The insert takes long, and a buffered stdout would hold the notice back until later.
    std::fflush(stdout);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // Without one surrounding transaction SQLite would commit each insert by itself, which is far
    // slower for a million rows.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into teachkq (yymmdd, hhmmss, cardnum, eqipnum) "
                       "values (?, ?, ?, '01')",
                       -1, &insert, nullptr);
    const QDateTime start(QDate(2022, 9, 1), QTime(7, 0));
    for (int i = 0; i < swipes; ++i) {
        // Swipes are 97 seconds apart, about 890 a day, so a million of them cover some 1,120
        // days. The product is taken in 64 bits because an int would overflow past about 22
        // million swipes.
        const QDateTime when = start.addSecs(qint64(i) * 97);
        const QByteArray day =
            when.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        const QByteArray time = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        // A hundred cards take turns, 900000 to 900099; swipe 100 is on card 900000 again.
        const QByteArray card = QByteArray::number(900000 + i % 100);
        // SQLITE_TRANSIENT has SQLite copy the text, as the byte arrays last only for one pass of
        // the loop.
        sqlite3_bind_text(insert, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, card.constData(), int(card.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A stepped statement must be reset before new values can be bound to it in the next pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Opening a listing until its first screen shows: the row count for the status text and the
// cells of the rows in view.
void showFirstScreen(Dataset& listing) {
    // Closing first makes each timed run a real opening. The listing is left open at the end,
    // which listings() relies on when it reads the row count and then every row.
    listing.close();
    if (!listing.open())
        std::printf("  open failed: %s\n", qPrintable(listing.lastError()));
    // Being volatile, the variable keeps the compiler from dropping the stored count as unused.
    volatile int rows = listing.recordCount();
    (void)rows;
    for (int row = 0; row < kScreenRows; ++row)
        for (int f = 0; f < listing.fields().size(); ++f)
            (void)listing.displayText(row, f);
}

void listings(const QString& folder) {
    std::printf("\nListings: the first screen against plain SQLite reading the whole statement\n");
    DataModule dm{ProgramFolder(folder)};
    connectDataModule(dm);
    sqlite3* plain = nullptr;
    sqlite3_open(dm.databaseFileName().toUtf8().constData(), &plain);
    for (Dataset* listing : {dm.terminals.pickUpListing, dm.terminals.attendanceListing}) {
        // Counts the rows of the listing's own statement, wrapped as a subquery, so a listing that
        // would show nothing is skipped.
        if (count(dm.database(),
                  QStringLiteral("select count(*) from (%1)").arg(listing->statement())) == 0)
            continue; // no staff swipes in the demo database
        // Both memory figures are differences from this one reading, so the figure after every row
        // includes that of the first screen.
        const double before = residentMiB();
        const double ours = bestOf(3, [&] { showFirstScreen(*listing); });
        // Read before the plain run, so that whatever memory plain SQLite takes does not count
        // towards the first screen.
        const double screenMiB = residentMiB() - before;
        const double whole =
            bestOf(1, [&] { plainSelectAll(plain, listing->statement().toUtf8().constData()); });
        std::printf("  %s, %d rows\n", qPrintable(listing->name()), listing->recordCount());
        printRatio("    first screen (count and 40 rows)", ours, whole, 0.05);
        // export and print read every row in order
        const double streamed = bestOf(1, [&] {
            // Goes on with the listing as the last timed opening left it, so the time covers the
            // reading of rows and not another opening.
            for (int row = 0; row < listing->recordCount(); ++row)
                for (int f = 0; f < listing->fields().size(); ++f)
                    (void)listing->displayText(row, f);
        });
        std::printf("    every row in order: %.1f ms; memory after the first screen +%.1f MiB, "
                    "after every row +%.1f MiB\n",
                    streamed, screenMiB, residentMiB() - before);
        // Closed here so that the next listing is not measured with this one still open.
        listing->close();
    }
    sqlite3_close(plain);
}

void appendRead(Database& db, int swipes) {
    // a read of new swipes, a fifth of them repeating swipes already stored or just read
    TransactionScope scope(db);
    const QDateTime start(QDate(2026, 7, 1), QTime(7, 0));
    for (int i = 0; i < swipes; ++i) {
        // Of every ten swipes, numbers 4 and 9 are repeats, so a read of 1,000 has 800 new swipes
        // and 200 repeats. Number 4 copies the row one before the newest, from this read; number 9
        // goes 5,000 rowids back, beyond a read of this size and into the history. If that rowid
        // is a gap, the select finds nothing and no row is added.
        if (i % 5 == 4) {
            db.exec(QStringLiteral("insert into cf (a, b, c, d, e) select a, b, c, d, e from cf "
                                   "where rowid = (select max(rowid) - ? from cf)"),
                    {i % 10 == 4 ? 1 : 5000});
            continue;
        }
        // New swipes are 13 seconds apart, each on the card 100000 + i % 10000, so cards do not
        // come round again within a read of 1,000.
        const QDateTime when = start.addSecs(qint64(i) * 13);
        db.exec(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, '01')"),
                {when.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                 when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 QString::number(100000 + i % 10000)});
    }
    (void)scope.commit();
}

// Gives two databases the same digest when they hold the same rows, whatever their rowids, because
// the rows are sorted by content before hashing. quote() turns a null into the word NULL; without
// it one null column would make the whole joined text null. Repeated rows are hashed each time, so
// a repeat left behind changes the digest.
QByteArray rowsDigest(Database& db) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QSqlQuery rows(db.handle());
    // The rows are read once from start to end, so Qt need not keep those already passed.
    rows.setForwardOnly(true);
    rows.exec(QStringLiteral("select quote(a)||quote(b)||quote(c)||quote(d)||quote(e) r from cf "
                             "order by r"));
    while (rows.next())
        hash.addData(rows.value(0).toString().toUtf8());
    return hash.result().toHex().left(12);
}

// Runs once only: the removal changes the database, and a second run would find the repeats
// already gone and report too short a time.
double timedRemoval(Database& db) {
    return bestOf(1, [&] {
        QString error;
        if (!removeRepeatedSwipes(db, SwipeTable::pickUp(), &error))
            std::printf("  failed: %s\n", qPrintable(error));
    });
}

// Times the same removal on two copies that hold the same history and the same read. One has had
// its repeats removed before the read and keeps the note of it; the other has that note deleted
// and must go over everything.
void repeats(const QString& root, const QString& history) {
    std::printf("\nRemoving repeats after a read of %d swipes\n", kReadSwipes);
    const QString incremental = copyFolder(root, QStringLiteral("repeats"), history);
    double first = 0;
    {
        Database db;
        openDatabase(db, databaseIn(incremental), QStringLiteral("repeats"));
        first = timedRemoval(db); // a database that never had its repeats removed
        appendRead(db, kReadSwipes);
    }
    // The copy is made after the block above has ended its connection, with the first removal and
    // the read both in the file. Copied any earlier, the two databases would not start from the
    // same rows.
    const QString full = copyFolder(root, QStringLiteral("rebuild"), databaseIn(incremental));
    Database ours;
    openDatabase(ours, databaseIn(incremental), QStringLiteral("ours"));
    const double oursMs = timedRemoval(ours);
    Database rebuilt;
    openDatabase(rebuilt, databaseIn(full), QStringLiteral("rebuilt"));
    rebuilt.exec(QStringLiteral("delete from distinct_rows_mark")); // as if never noted
    const double rebuildMs = timedRemoval(rebuilt);
    std::printf("  first removal on the history (whole rebuild, once): %.1f ms\n", first);
    std::printf("  %-50s %9.1f ms  whole rebuild %9.1f ms  ratio %5.3f  (target <= 0.05)\n",
                "after the read", oursMs, rebuildMs, oursMs / rebuildMs);
    // Both ways should leave the same rows. The program does not compare the pairs itself, so a
    // difference in count or digest has to be noticed in the printed line.
    std::printf("  rows left %lld / %lld, digest %s / %s\n",
                count(ours, QStringLiteral("select count(*) from cf")),
                count(rebuilt, QStringLiteral("select count(*) from cf")),
                rowsDigest(ours).constData(), rowsDigest(rebuilt).constData());
}

// From the start of the program to its login window, as main() does it.
double startUp(const QString& folder) {
    // Everything is built anew in each run and destroyed at its end in reverse order, the login
    // window first and the data module after the windows that use it. That clearing up is part of
    // the measured time.
    return bestOf(3, [&] {
        auto* image = new StartupImage;
        image->show();
        // Lets the image handle its show events before the slow work starts, since no event loop
        // is running here.
        QApplication::processEvents();
        UnattendedServices fakes(kPauseDivisor);
        DataModule dm{ProgramFolder(folder)};
        if (!startDataModule(dm, fakes.services))
            std::printf("  start-up failed\n");
        Session session;
        AppContext context{dm, fakes.services, session};
        attachRules(dm, fakes.services.messages);
        CommandTable commands;
        registerCommands(commands, context);
        MainWindow main(context, commands);
        LoginDialog login(context);
        login.show();
        QApplication::processEvents();
        // The image stays up until the login window has been shown.
        delete image;
    });
}

void startUps(const QString& root, const QString& history) {
    std::printf("\nStart-up to the login window\n");
    const QString empty = copyFolder(root, QStringLiteral("empty"), history);
    {
        Database db;
        openDatabase(db, databaseIn(empty), QStringLiteral("empty"));
        db.exec(QStringLiteral("delete from cf"));
        db.exec(QStringLiteral("delete from teachkq"));
        // Deleting rows leaves their pages in the file as free space; vacuum rebuilds the file so
        // that the baseline is small as well as empty.
        db.exec(QStringLiteral("vacuum"));
    }
    const QString full = copyFolder(root, QStringLiteral("startup"), history);
    const double withHistory = startUp(full);
    const double without = startUp(empty);
    std::printf("  %-50s %9.1f ms  empty history %9.1f ms  ratio %5.2f  (target <= 1.2)\n",
                "with 1,000,000 swipes", withHistory, without, withHistory / without);
}

// A read of 1,000 swipes over TCP with its repeat removal and the listing's reopening, on a
// listing that is open (as the terminal window keeps it).
double dailyCycle(const QString& folder, test::TerminalSimulator& simulator, bool asBefore) {
    UnattendedServices fakes(kPauseDivisor);
    DataModule dm{ProgramFolder(folder)};
    connectDataModule(dm);
    // The address and port are stored in this copy's own settings table, so the read goes to the
    // simulator on this machine.
    if (!dm.terminals.linkSettings->open())
        std::printf("  %s\n", qPrintable(dm.terminals.linkSettings->lastError()));
    (void)dm.terminals.linkSettings->edit();
    (void)dm.terminals.linkSettings->setValue(QStringLiteral("equipip"),
                                              QStringLiteral("127.0.0.1"));
    (void)dm.terminals.linkSettings->setValue(QStringLiteral("equipport"),
                                              QString::number(simulator.tcpPort()));
    (void)dm.terminals.linkSettings->post();
    Session session;
    session.isAdmin = true;
    AppContext context{dm, fakes.services, session};
    // today's listing: the same statement, every row read at opening
    Dataset snapshot(dm.database(), QStringLiteral("snapshot"));
    snapshot.setStatement(dm.terminals.pickUpListing->statement());
    snapshot.setBaseTable(QStringLiteral("cf"), QStringLiteral("a"));
    snapshot.setJoinedTables({QStringLiteral("student")});
    snapshot.setWritable(true);
    // Both choices are Dataset objects, so the reference binds to the chosen one without a copy,
    // and only that one is opened and handed to the operations.
    Dataset& listing = asBefore ? snapshot : *dm.terminals.pickUpListing;
    (void)listing.open();
    TerminalOperations operations(context, nullptr, SwipeTable::pickUp(), listing,
                                  OperationTexts::pickUp());
    operations.setSettings([] {
        return LinkSettings{TerminalLink::Transport::Tcp, {}, QStringLiteral("1")};
    });
    // One run only, because the read stores its swipes and a second one would meet them as
    // repeats.
    const double ms = bestOf(1, [&] {
        test::runOperation(operations, &TerminalOperations::receive);
        volatile int rows = listing.recordCount();
        (void)rows;
        for (int row = 0; row < kScreenRows; ++row)
            for (int f = 0; f < listing.fields().size(); ++f)
                (void)listing.displayText(row, f);
    });
    // Counted outside the timed part; the two cycles can be checked against each other by this
    // number.
    std::printf("    %lld swipes stored\n",
                count(dm.database(), QStringLiteral("select count(*) from cf")));
    return ms;
}

// Runs the cycle twice against one simulator with the same swipes, each time on a fresh copy, so
// that neither meets the rows stored by the other.
void dailyCycles(const QString& root, const QString& history) {
    std::printf("\nDaily cycle: read %d swipes over TCP (pauses / 100), remove repeats, reopen the "
                "listing\n",
                kReadSwipes);
    test::TerminalSimulator simulator;
    simulator.setSwipes(test::TerminalSimulator::makeSwipes(
        kReadSwipes, QDateTime(QDate(2026, 7, 2), QTime(7, 0)), {"100001", "100002", "100003"}));
    const QString noted = copyFolder(root, QStringLiteral("daily"), history);
    {
        Database db;
        openDatabase(db, databaseIn(noted), QStringLiteral("noted"));
        (void)removeRepeatedSwipes(db, SwipeTable::pickUp()); // the history's one whole rebuild
    }
    // Taken from the untouched history and not from the copy above, so the removal already done
    // there does not help this cycle.
    const QString before = copyFolder(root, QStringLiteral("dailytoday"), history);
    const double ours = dailyCycle(noted, simulator, false);
    const double today = dailyCycle(before, simulator, true);
    // The target is an absolute time for the first figure; the second is there for comparison.
    std::printf("  %-50s %9.1f ms  as before %9.1f ms  (target <= 2000 ms)\n", "whole cycle", ours,
                today);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to be set before;
    // the windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    DemoSize size;
    size.students = 10000;
    const QString folder = benchProgramFolder(argc, argv, scratch.path(), size);
    if (folder.isEmpty())
        return 1;
    const QString history = databaseIn(folder);
    // Any value counts as set, even 0. This is the one step that writes to the kept database
    // itself, so it comes before the copies are made.
    if (qEnvironmentVariableIsSet("BENCH_SCALE_STAFF"))
        addStaffSwipes(history, 1000000);
    // Removed with its contents at the end of main. A full run puts seven copies of the database
    // in it, which needs the disk space.
    QTemporaryDir work;
    const QString root = work.path();
    // Unset or empty runs all four steps; a name that matches none of them runs nothing and still
    // returns 0.
    const QString only = qEnvironmentVariable("BENCH_SCALE_ONLY");
    if (only.isEmpty() || only == QStringLiteral("listings"))
        listings(copyFolder(root, QStringLiteral("listings"), history));
    if (only.isEmpty() || only == QStringLiteral("repeats"))
        repeats(root, history);
    if (only.isEmpty() || only == QStringLiteral("startup"))
        startUps(root, history);
    if (only.isEmpty() || only == QStringLiteral("daily"))
        dailyCycles(root, history);
    return 0;
}
