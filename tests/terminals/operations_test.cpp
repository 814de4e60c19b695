/*
 * Exercises a terminal window's operations (read, erase, set the clock, test the link) end to end
 * against a simulated terminal, over serial and TCP and with a file or a server database. A test
 * shapes the simulator's swipes and behaviour, calls run(), which returns when the operation is no
 * longer busy, and then compares the statuses, boxes and busy changes the fixture collected, the
 * commands the simulator saw and the rows in the database. Some tests call removeRepeatedSwipes()
 * directly or set a second connection against a running read or removal.
 */
#include "app/appcontext.h"
#include "operationrun.h"
#include "store/datamodule.h"
#include "support/failingsql.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"
#include "terminals/readreport.h"
#include "terminals/swipetable.h"
#include "terminals/terminaloperations.h"
#include "terminalsimulator.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace zlv {
namespace {

using test::TerminalSimulator;
using Transport = TerminalLink::Transport;

const QString kReadFailed = QStringLiteral("用户您好：读取数据失败,请确认设备是否连接正常");
// The text without a count is a status of its own. The closing status from storedAll() begins with
// the same words, but the tests compare whole list entries, so one cannot stand in for the other.
const QString kReadSucceeded = QStringLiteral("用户您好：读取数据成功");
const QString kTimeOut = QStringLiteral("通讯超时，请检查硬件设备是否正确连接");
const QString kLengthWrong = QStringLiteral("用户您好：数据读取长度出错,请确认设备是否连接正常");

// The closing status of a clean read. Zero rows give the same sentence with 0, as after a dump
// that holds no swipe.
QString storedAll(int rows) {
    return QStringLiteral("用户您好：读取数据成功，共保存 %1 条记录").arg(rows);
}

// A clean read whose repeats of earlier rows were removed: the rows kept, then the repeats.
QString storedWithRepeats(int rows, int repeated) {
    // For 40 new swipes among 142 read, storedWithRepeats(40, 102) is storedAll(40) with the 102
    // repeats in brackets after it.
    return storedAll(rows) + QStringLiteral("（%1 条重复，未保存）").arg(repeated);
}

// A terminal window's operations against the simulator, on a fresh database.
class TerminalFixture : public ::testing::Test {
protected:
    // The engine comes in as an argument because home is built in the initializer list and dm
    // right after it from home's folder; SetUp() would be too late to choose.
    explicit TerminalFixture(Engine engine = Engine::Sqlite)
        : home(engine) {}

    // A skip or a failed ASSERT returns from this function alone, and a derived SetUp() runs on
    // after it. What a derived class does there must therefore work without a database or
    // operations; use() sets two plain fields.
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        session.isAdmin = true;
        ASSERT_TRUE(dm.connectDatabase());
        // A fixed time makes the bytes of the clock command predictable; the clock test spells
        // them out.
        fakes.time.fixedNow = QDateTime(QDate(2026, 3, 4), QTime(8, 30, 15));
        fakes.time.divisor = 20; // 3000 ms waits last 150 ms
        ASSERT_TRUE(dm.terminals.linkSettings->open());
        setHost(QStringLiteral("127.0.0.1"), QString::number(simulator.tcpPort()));
        // One student for each card in knownCards, S0 with 100001 up to S3 with 100004. The
        // listing shows swipes of cards a student holds, so these rows decide its record count.
        for (int i = 0; i < 4; ++i)
            test::execOrFail(
                dm.database(),
                QStringLiteral("insert into student (stuid, name, per_card, per_id, 性别, "
                               "所在班级) values (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("S%1").arg(i), QStringLiteral("孩子%1").arg(i),
                 QString::fromLatin1(knownCards.at(i)), QStringLiteral("ID%1").arg(i),
                 QStringLiteral("男"), QStringLiteral("大一班")});
        makeOperations(SwipeTable::pickUp(), *dm.terminals.pickUpListing, OperationTexts::pickUp());
    }

    // Replaces the operations object, so a test can turn from pick-up to attendance. The old
    // object takes its signal connections with it, which is why all three are made again here. The
    // collected lists are kept, not emptied.
    void makeOperations(const SwipeTable& table, Dataset& listing, const OperationTexts& texts) {
        operations = std::make_unique<TerminalOperations>(context, &owner, table, listing, texts);
        // The settings are read from the fixture at the moment of the call, so a test may change
        // the transport or the terminal number between two operations without building them anew.
        operations->setSettings([this] { return settings; });
        QObject::connect(operations.get(), &TerminalOperations::statusText,
                         [this](const QString& text) { statuses << text; });
        QObject::connect(operations.get(), &TerminalOperations::busyChanged,
                         [this](bool busy) { busyChanges << busy; });
        QObject::connect(operations.get(), &TerminalOperations::progress,
                         [this](int done, int count) {
                             lastProgress = {done, count};
                         });
    }

    void run(void (TerminalOperations::*operation)()) {
        test::runOperation(*operations, operation);
    }

    // The TCP address lives in the database's link settings, unlike the serial port name, which
    // travels in LinkSettings. The row must be put into editing before its values are set, and
    // post() stores it.
    void setHost(const QString& host, const QString& port) {
        ASSERT_TRUE(dm.terminals.linkSettings->edit());
        dm.terminals.linkSettings->setValue(QStringLiteral("equipip"), host);
        dm.terminals.linkSettings->setValue(QStringLiteral("equipport"), port);
        ASSERT_TRUE(dm.terminals.linkSettings->post());
    }

    void use(Transport transport) {
        settings.transport = transport;
        // The port name is set for TCP as well, so that a test can switch transports with one
        // call.
        settings.portName = simulator.ptyPath();
    }

    // The change log's entries of pick-up swipes, oldest first: "terminal|action|note".
    QStringList loggedSwipeEvents() {
        // The row order gives the order of events. A read appears as "1|读取|终端 1：保存 47 条，重复 0 条".
        QStringList logged;
        const SqlResult r = dm.database().exec(
            QStringLiteral("select recordkey, action, note from changelog where tablename = "
                           "'cf' order by rowid"));
        for (const QVariantList& row : r.rows)
            logged << row[0].toString() + u'|' + row[1].toString() + u'|' + row[2].toString();
        return logged;
    }
    // The text is appended to "from" as it stands, so a condition may follow the table name, as in
    // "cf where c = '200001'". A query that returns no row counts as 0 here; rowCountElsewhere()
    // gives -1 for that.
    int rowCount(const QString& table) {
        return dm.database()
            .exec(QStringLiteral("select count(*) from ") + table)
            .rows.value(0)
            .value(0)
            .toInt();
    }

    QStringList messageTexts() const { return fakes.messages.texts(); }
    // With no status yet the index is -1, for which value() returns an empty string instead of
    // failing.
    QString lastStatus() const { return statuses.value(statuses.size() - 1); }

    // Every swipe of a read is stored once, the listing shows those of known cards, and a
    // second read of the same swipes leaves them once.
    void expectReadStoresEverySwipeOnce() {
        // Six cards, four of them known, share the 300 swipes evenly: 50 each, so the listing must
        // show 4 × 50 = 200 while the table holds all 300.
        QList<QByteArray> cards = knownCards;
        cards << "900001"
              << "900002"; // cards no student holds
        const auto swipes = TerminalSimulator::makeSwipes(
            300, QDateTime(QDate(2026, 3, 2), QTime(7, 10, 0)), cards);
        simulator.setSwipes(swipes);
        // Counted in blocks, not swipes: header blocks come on top of the 300, and progress is
        // reported in blocks.
        const int blocks = simulator.blockCount();
        int readsFinished = 0;
        QObject::connect(operations.get(), &TerminalOperations::readFinished,
                         [&readsFinished] { ++readsFinished; });

        run(&TerminalOperations::receive);

        EXPECT_EQ(readsFinished, 1); // whoever follows the swipes reads them again
        // The whole talk in order: 'g' asks for the count, 'a' prepares the dump and 'h' fetches
        // it. No erase command may appear among them.
        EXPECT_EQ(simulator.commands(), (QList<char>{'g', 'a', 'h'}));
        EXPECT_EQ(rowCount("cf"), 300);
        EXPECT_EQ(lastProgress, std::make_pair(blocks, blocks));
        EXPECT_EQ(messageTexts().size(), 1); // the read question only
        EXPECT_EQ(lastStatus(), storedAll(300));
        EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
        // the listing was opened again and shows the swipes of known cards only
        ASSERT_TRUE(dm.terminals.pickUpListing->isActive());
        EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 200);

        const auto first = swipes.first();
        // Looks one swipe up by its full time, which finds exactly one row as no other swipe of
        // this read has the same moment.
        const SqlResult row = dm.database().exec(
            QStringLiteral("select a, b, c, d from cf where b = ?"), {first.when});
        ASSERT_EQ(row.rows.size(), 1);
        // Column a holds the day at midnight and b the full moment; c is the card and d the
        // terminal number in two digits.
        EXPECT_EQ(row.rows[0][0].toString(), QStringLiteral("2026-03-02 00:00:00"));
        EXPECT_EQ(row.rows[0][1].toString(), QStringLiteral("2026-03-02 07:10:00"));
        EXPECT_EQ(row.rows[0][2].toString(), QStringLiteral("100001"));
        EXPECT_EQ(row.rows[0][3].toString(), QStringLiteral("01"));

        run(&TerminalOperations::receive); // the terminal was not cleared
        EXPECT_EQ(rowCount("cf"), 300);
        // written again, then removed as repeated: nothing new was kept
        EXPECT_EQ(lastStatus(), storedWithRepeats(0, 300));
    }

    // Reads of a terminal that is never erased: each read reports the swipes it added, and
    // those that repeated earlier ones, also when the table is rebuilt whole and when swipes
    // repeat within the read.
    void expectReadsReportWhatIsNew(const QString& table) {
        const auto older = TerminalSimulator::makeSwipes(
            100, QDateTime(QDate(2026, 3, 2), QTime(7, 0)), knownCards);
        auto swipes = older;
        simulator.setSwipes(swipes);
        run(&TerminalOperations::receive);
        EXPECT_EQ(lastStatus(), storedAll(100));
        EXPECT_EQ(rowCount(table), 100);

        // 40 later swipes, two of them twice over
        swipes << TerminalSimulator::makeSwipes(40, QDateTime(QDate(2026, 3, 3), QTime(7, 0)),
                                                knownCards);
        // Positions 110 and 120 lie among the 40 later swipes (100 to 139), so these two repeat
        // within the read and not from an earlier one. The terminal now sends 100 + 40 + 2 = 142
        // swipes.
        swipes << swipes.at(110) << swipes.at(120);
        simulator.setSwipes(swipes);
        run(&TerminalOperations::receive);
        // Of the 142, 40 are new; the 100 old ones and the two doubles make 102 repeats. The table
        // grows from 100 to 140 rows.
        EXPECT_EQ(lastStatus(), storedWithRepeats(40, 102));
        EXPECT_EQ(rowCount(table), 140);
        EXPECT_EQ(operations->lastRead()->stored, 40);
        EXPECT_EQ(operations->lastRead()->repeated, 102);

        // without the note of checked rows the table is rebuilt whole: the same count
        test::execOrFail(dm.database(), QStringLiteral("delete from distinct_rows_mark"));
        // The terminal now holds 142 + 5 = 147 swipes. Five are new and 142 are repeats, which
        // leaves 140 + 5 = 145 rows, although the whole table is compared this time and not just
        // its new part.
        swipes << TerminalSimulator::makeSwipes(5, QDateTime(QDate(2026, 3, 4), QTime(7, 0)),
                                                knownCards);
        simulator.setSwipes(swipes);
        run(&TerminalOperations::receive);
        EXPECT_EQ(lastStatus(), storedWithRepeats(5, 142));
        EXPECT_EQ(rowCount(table), 145);
    }

    // A read whose swipes the database did not take: none is stored, no text of the read says
    // "成功" (the link's own connection texts aside), the closing status and the one box say how
    // many swipes were read and not stored and why, and the erase question that follows warns
    // that they are lost with the erase, with "否" as its default: the swipes stay in the terminal.
    void expectUnstoredReadTold(int swipes, const QString& reason) {
        // Both the closing status and the later erase question must hold this sentence, so it is
        // built once.
        const QString notStored =
            QStringLiteral("从设备读取的 %1 条记录没有保存到数据库").arg(swipes);
        const QString status = lastStatus();
        EXPECT_TRUE(status.contains(notStored)) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("原因："))) << status.toStdString();
        EXPECT_TRUE(status.contains(reason)) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("请不要清除"))) << status.toStdString();
        // Looks through every status of the run, not just the last one, so a success text sent
        // before the store failed would be caught too.
        for (const QString& text : statuses) {
            if (!text.startsWith(QStringLiteral("连接到IP"))) {
                EXPECT_FALSE(text.contains(QStringLiteral("成功"))) << text.toStdString();
            }
        }
        for (const Message& shown : fakes.messages.shown) {
            EXPECT_FALSE(shown.text.trimmed().isEmpty());
            EXPECT_FALSE(shown.text.contains(QStringLiteral("成功"))) << shown.text.toStdString();
        }
        // the read question, then the read's one box
        ASSERT_EQ(fakes.messages.shown.size(), 2);
        // Box and status carry the same text, and the read's report produces it again below: one
        // source for three places.
        EXPECT_EQ(fakes.messages.shown.last().text, status);
        EXPECT_EQ(fakes.messages.shown.last().icon, QMessageBox::Warning);
        // ASSERT, because the lines below dereference the report.
        ASSERT_TRUE(operations->lastRead());
        EXPECT_EQ(operations->lastRead()->stored, 0);
        EXPECT_FALSE(operations->lastRead()->isClean());
        EXPECT_EQ(operations->lastRead()->statusText(), status);

        // the question is answered with its default button
        fakes.messages.shown.clear();
        // Emptied so that the check for 'i' covers the erase attempt alone. No answer is queued,
        // so the fake takes the default button, "否", and the terminal must keep its swipes.
        simulator.clearCommands();
        run(&TerminalOperations::clearTerminal);
        ASSERT_EQ(fakes.messages.shown.size(), 1);
        const Message& question = fakes.messages.shown[0];
        EXPECT_EQ(question.defaultButton, QMessageBox::No);
        EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.icon, QMessageBox::Warning);
        EXPECT_TRUE(question.text.contains(notStored)) << question.text.toStdString();
        EXPECT_TRUE(question.text.contains(
            QStringLiteral("清除后，这 %1 条没有保存的记录将无法恢复").arg(swipes)))
            << question.text.toStdString();
        EXPECT_TRUE(
            question.text.endsWith(QStringLiteral("您确定要删除接送设备中所有的接送记录吗？")));
        EXPECT_FALSE(simulator.commands().contains('i'));
        EXPECT_EQ(simulator.swipes().size(), swipes);
    }

    // Rows of a table counted on a connection of its own (the program's may be gone).
    int rowCountElsewhere(const QString& table) {
        // Returns -1 when the connection cannot be opened or the count gives no row. A test that
        // expects 0 rows thus cannot pass on a count that did not happen.
        Database counting;
        if (!counting.open(home.target(), QStringLiteral("counting")))
            return -1;
        return counting.exec(QStringLiteral("select count(*) from ") + table)
            .rows.value(0)
            .value(0, -1)
            .toInt();
    }

    // Five swipes three times over and one with empty times: six rows stay.
    void addRepeatedSwipes() {
        // Gives 15 rows in three rounds of five, then one more: 16 rows, 6 of them distinct. The
        // order matters to a test that takes the last six row numbers as the third round and the
        // row without times.
        for (int copy = 0; copy < 3; ++copy)
            for (int i = 0; i < 5; ++i)
                test::execOrFail(
                    dm.database(),
                    QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, '01')"),
                    {QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                     QDateTime(QDate(2026, 1, 1), QTime(8, i)), QStringLiteral("10000%1").arg(i)});
        // The nulls check that rows with empty fields are compared as well; this row has no twin
        // and has to survive a removal.
        test::execOrFail(
            dm.database(),
            QStringLiteral("insert into cf (a, b, c, d, e) values (null, null, '1', '01', 'x')"));
    }

    QList<QByteArray> knownCards{"100001", "100002", "100003", "100004"};
    // The order of these members is the order they are built in: dm needs the folder home has
    // made, and context refers to dm, fakes and session.
    test::TempHome home;
    DataModule dm{home.folder()};
    test::FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
    QWidget owner;
    TerminalSimulator simulator;
    // The port name stays empty until use() fills it in; "1" is the terminal number as the user
    // would type it.
    LinkSettings settings{Transport::Serial, QString(), QStringLiteral("1")};
    std::unique_ptr<TerminalOperations> operations;
    QStringList statuses;
    QList<bool> busyChanges;
    std::pair<int, int> lastProgress{0, 0};
};

// Both links on both engines.
class BothTransports : public TerminalFixture,
                       public ::testing::WithParamInterface<std::tuple<Transport, Engine>> {
protected:
    // The two parameter types differ, so std::get can pick each by its type whatever its place in
    // the tuple.
    BothTransports()
        : TerminalFixture(std::get<Engine>(GetParam())) {}
    void SetUp() override {
        TerminalFixture::SetUp();
        use(std::get<Transport>(GetParam()));
    }
    bool serial() const { return std::get<Transport>(GetParam()) == Transport::Serial; }
    // Both links end on what was stored, after the TCP commands' connection texts.
    void expectReadSucceeded(int stored) const {
        // Checks two statuses of one read: the success text must have appeared along the way, and
        // the count must be the last thing said.
        EXPECT_EQ(lastStatus(), storedAll(stored));
        EXPECT_TRUE(statuses.contains(kReadSucceeded));
    }
};

std::string
transportAndEngine(const ::testing::TestParamInfo<std::tuple<Transport, Engine>>& info) {
    // Gives names such as "SerialFile" or "TcpServer". engineName() expects the parameter info of
    // an engine alone, so one is put together from the engine and the index.
    const Transport transport = std::get<Transport>(info.param);
    return (transport == Transport::Serial ? "Serial" : "Tcp") +
           test::engineName({std::get<Engine>(info.param), info.index});
}

// Two transports by two engines: each test of this suite runs four times, and the server half is
// skipped when no test server is set.
INSTANTIATE_TEST_SUITE_P(Terminals, BothTransports,
                         ::testing::Combine(::testing::Values(Transport::Serial, Transport::Tcp),
                                            test::bothEngines()),
                         transportAndEngine);

// Operations, reads and repeat removal on the file and on a server database.
class OperationsOnEngines : public TerminalFixture, public ::testing::WithParamInterface<Engine> {
protected:
    OperationsOnEngines()
        : TerminalFixture(GetParam()) {}
    void SetUp() override {
        TerminalFixture::SetUp();
        // TCP is what these tests start with; those that need the serial line's behaviour call
        // use() again.
        use(Transport::Tcp);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, OperationsOnEngines, test::bothEngines(), test::engineName);

TEST_P(BothTransports, ReadStoresEverySwipeOnceAndListsTheKnownCards) {
    expectReadStoresEverySwipeOnce();
    EXPECT_TRUE(statuses.contains(kReadSucceeded));
}

TEST_P(BothTransports, CountZeroSendsNeitherPrepareNorDump) {
    // The simulator holds no swipes, so its count is zero. The read must stop after 'g': preparing
    // a dump of nothing would be pointless traffic. The two transports word the result
    // differently, which is why the expected text is chosen.
    run(&TerminalOperations::receive);
    EXPECT_EQ(simulator.commands(), QList<char>{'g'});
    const QString expected = serial() ? QStringLiteral("没有数据记录")
                                      : QStringLiteral("读取成功，接送设备数据记录条数为空");
    ASSERT_EQ(fakes.messages.shown.size(), 2); // the read question, then the count
    EXPECT_EQ(fakes.messages.shown[1].text, expected);
    EXPECT_EQ(fakes.messages.shown[1].caption, QStringLiteral("ZLV"));
}

TEST_P(BothTransports, ACountThatIsMissingOrNoNumberEndsTheReadWithNothingStored) {
    const QString failed =
        serial() ? QStringLiteral("读取数据失败") : QStringLiteral("读取数据总数失败,请重新尝试。");
    struct Case {
        const char* name;
        TerminalSimulator::Behaviour behaviour;
        QStringList messages;
    };
    // A terminal that does not answer 'g' costs a wait and brings the time-out box before the
    // failure box. The reply "12a45" arrives in time, so there the failure box stands alone.
    TerminalSimulator::Behaviour silent;
    silent.silent = {'g'};
    TerminalSimulator::Behaviour notANumber;
    notANumber.countReply = QByteArray("12a45");
    const QList<Case> cases = {{"no reply", silent, {kTimeOut, failed}},
                               {"not a number", notANumber, {failed}}};
    // Five swipes are waiting in the terminal, so the zero rows at the end show that the failed
    // count stopped the read, not that there was nothing to read.
    simulator.setSwipes(TerminalSimulator::makeSwipes(5, QDateTime::currentDateTime(), knownCards));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simulator.setBehaviour(c.behaviour);
        simulator.clearCommands();
        fakes.messages.shown.clear();
        run(&TerminalOperations::receive);
        QStringList shown = messageTexts();
        // Takes away the question that opens each read, so that the rest can be compared with the
        // case's list as a whole.
        shown.removeFirst(); // the read question
        EXPECT_EQ(shown, c.messages) << c.name;
        EXPECT_EQ(fakes.messages.shown.last().caption, QStringLiteral("ZLV ")) << c.name;
        EXPECT_EQ(simulator.commands(), QList<char>{'g'}) << c.name;
        EXPECT_FALSE(operations->busy());
    }
    EXPECT_EQ(rowCount("cf"), 0);
}

TEST_P(BothTransports, PrepareFailuresEndTheReadWithTheirTexts) {
    // The swipes start at the current time and may run over a full hour, which adds a header
    // block. The expected text therefore asks the simulator for the block count instead of
    // assuming six.
    simulator.setSwipes(TerminalSimulator::makeSwipes(5, QDateTime::currentDateTime(), knownCards));
    TerminalSimulator::Behaviour behaviour;
    behaviour.silent = {'a'};
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive);
    EXPECT_TRUE(messageTexts().contains(kTimeOut));
    EXPECT_TRUE(statuses.contains(
        serial() ? kReadFailed
                 : QStringLiteral("用户您好：读取数据点失败,请确认设备是否连接正常")));
    // the read ends on what it stored of what was announced
    const QString nothingStored =
        QStringLiteral("用户您好：没有保存任何记录，数据不完整（设备报告 %1 块，只读取了 0 块）")
            .arg(simulator.blockCount());
    EXPECT_EQ(lastStatus(), nothingStored);
    EXPECT_EQ(fakes.messages.shown.last().text, nothingStored);
    EXPECT_EQ(fakes.messages.shown.last().icon, QMessageBox::Warning);

    behaviour.silent.clear();
    // The second way to fail: 'a' is answered, but with a reply the program does not accept. The
    // report is the same, as no block was read in either case.
    behaviour.replies.insert('a', "x");
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive);
    EXPECT_TRUE(statuses.contains(
        serial() ? kReadFailed
                 : QStringLiteral("用户您好：读取数据失败,请确认设备是否连接正常。")));
    EXPECT_EQ(lastStatus(), nothingStored);
    EXPECT_EQ(rowCount("cf"), 0);
    EXPECT_EQ(busyChanges.last(), false);
}

TEST_P(BothTransports, CountAbove12000ReadsOnly12000Blocks) {
    QByteArray dump = ":104050609";
    // Builds 12999 swipe blocks of ten characters after the ten-character header, 13000 in all.
    // For i = 3725 the card is 103725 and the rest 3725 % 3600 = 125 s, or "0205", giving
    // "1037250205". Each card number occurs once, so no row can drop out as a repeat.
    for (int i = 1; i < 13000; ++i)
        dump += QByteArray::number(100000 + i) +
                QByteArray::number(i % 3600 / 60).rightJustified(2, '0') +
                QByteArray::number(i % 60).rightJustified(2, '0');
    TerminalSimulator::Behaviour behaviour;
    behaviour.countReply = QByteArray("13000");
    behaviour.dump = dump;
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive);
    // the rest stays in the terminal, and the read says so
    EXPECT_EQ(lastStatus(), QStringLiteral("用户您好：已保存 11999 条，数据不完整（设备报告 13000 "
                                           "块，只读取了 12000 块），另有 1000 块数据未读取"));
    EXPECT_EQ(rowCount("cf"), 11999); // the header is block 1
    EXPECT_EQ(lastProgress, std::make_pair(12000, 12000));
}

TEST_P(BothTransports, DumpInPiecesIsReadWhole) {
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(400, QDateTime::currentDateTime(), knownCards));
    TerminalSimulator::Behaviour behaviour;
    // Six pieces with 40 ms between them spend 200 ms in gaps alone, more than the 150 ms that a
    // 3000 ms wait lasts under the fixture's divisor. A reader that gave the dump as a whole one
    // such wait would cut it short.
    behaviour.pieces = 6;
    behaviour.pieceGapMs = 40; // longer, all together, than the pause after the dump command
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive);
    expectReadSucceeded(400);
    EXPECT_EQ(rowCount("cf"), 400);
    EXPECT_FALSE(messageTexts().contains(kTimeOut));
}

// A terminal that misbehaves: every read ends on what it stored, with the numbers, and keeps
// the rows it stored. 50 swipes within one hour make 51 blocks (one header).
TEST_P(BothTransports, MisbehavingTerminalsEndOnWhatWasStored) {
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(50, QDateTime(QDate(2026, 3, 2), QTime(7, 10)), knownCards));
    const QByteArray blocks = simulator.blocks();
    // 51 blocks of ten characters. The cases below cut and count by this length, so it is checked
    // before they are built.
    ASSERT_EQ(blocks.size(), 510);
    const QString nothingOverTcp =
        QStringLiteral("用户您好：没有保存任何记录，数据不完整（设备报告 %1 块，只读取了 0 块）");
    struct Case {
        const char* name;
        std::function<void(TerminalSimulator::Behaviour&)> misbehave;
        int rows;
        QString status;
        // Left empty where both transports end alike; the loop below then uses the common status.
        QString tcpStatus; // a TCP dump shorter than announced fails the length rule: no rows
    };
    // The numbers follow from 51 real blocks with one header. An announced 41 yields 40 swipes and
    // leaves 10 blocks; an announced 61 still yields 50. Dropping 26 of the dump's 511 characters
    // leaves 485, which is 48 whole blocks and a loose half: 47 swipes. Over TCP the last two are
    // refused as too short and store nothing.
    const QList<Case> cases = {
        {"garbage",
         [&](auto& b) {
             // Puts two unreadable blocks after the first 21. They are ten characters each, so the
             // blocks behind them stay in step, and the announced 53 counts them in: 51 + 2. All
             // 50 swipes must still be found.
             b.dump = blocks.left(210) + "##########" + "12345699zz" + blocks.mid(210);
             b.countReply = "00053";
         },
         50,
         QStringLiteral("用户您好：已保存 50 条，2 块数据无法识别"),
         {}},
        {"nothing decodable",
         [](auto& b) {
             b.dump = QByteArray("xxxxxxxxxx").repeated(3);
             b.countReply = "00003";
         },
         0,
         QStringLiteral("用户您好：没有保存任何记录，3 块数据无法识别"),
         {}},
        {"under-count",
         [](auto& b) { b.countReply = "00041"; },
         40,
         QStringLiteral("用户您好：已保存 40 条，设备报告 41 块，另有 10 块数据未读取"),
         {}},
        {"over-count", [](auto& b) { b.countReply = "00061"; }, 50,
         QStringLiteral("用户您好：已保存 50 条，数据不完整（设备报告 61 块，只读取了 51 块）"),
         nothingOverTcp.arg(61)},
        {"partial dump", [](auto& b) { b.dropFromDump = 26; }, // "E", 2.6 blocks
         47, QStringLiteral("用户您好：已保存 47 条，数据不完整（设备报告 51 块，只读取了 48 块）"),
         nothingOverTcp.arg(51)},
        {"count in pieces",
         [](auto& b) {
             // The count itself arrives in two parts. A reader that took the first part for the
             // whole would see 0 and end the read as empty.
             b.countPieces = 2; // "000", then "51"
             b.countPieceGapMs = 10;
         },
         50,
         storedAll(50),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalSimulator::Behaviour behaviour;
        c.misbehave(behaviour);
        simulator.setBehaviour(behaviour);
        // The cases send the same 50 swipes; with the rows of the case before still there they
        // would be reported as repeats.
        test::execOrFail(dm.database(), QStringLiteral("delete from cf"));
        statuses.clear();
        fakes.messages.shown.clear();
        run(&TerminalOperations::receive);
        const bool tcpDiffers = !serial() && !c.tcpStatus.isEmpty();
        const QString status = tcpDiffers ? c.tcpStatus : c.status;
        EXPECT_EQ(rowCount("cf"), tcpDiffers ? 0 : c.rows) << c.name;
        EXPECT_EQ(lastStatus(), status) << c.name << " " << lastStatus().toStdString();
        // A warning box must appear exactly when the status is not the clean one. In a clean case
        // the last box is still the read question, which does not match the status.
        const bool warned = fakes.messages.shown.last().icon == QMessageBox::Warning &&
                            fakes.messages.shown.last().text == status;
        EXPECT_EQ(warned, status != storedAll(c.rows)) << c.name;
        // The length text belongs to the short TCP dumps alone; the other cases must not show it.
        EXPECT_EQ(statuses.contains(kLengthWrong), tcpDiffers) << c.name;
        EXPECT_FALSE(operations->busy());
    }
}

TEST(ReadReportTest, RepeatsOfEarlierRowsAreNamedAfterTheRowsKept) {
    ReadReport clean;
    // Twelve blocks with eleven swipes: the header accounts for the difference, and the report is
    // still clean.
    clean.announced = 12;
    clean.blocksRead = 12;
    clean.stored = 11;
    EXPECT_EQ(clean.statusText(), storedAll(11));
    // keepOnly() takes the number of rows that stay and moves the rest to the repeats: of 11
    // stored, 8 stay and 3 become repeats. Repeats alone do not make a report unclean.
    clean.keepOnly(8);
    EXPECT_EQ(clean.stored, 8);
    EXPECT_EQ(clean.repeated, 3);
    EXPECT_TRUE(clean.isClean());
    EXPECT_EQ(clean.statusText(), storedWithRepeats(8, 3));
    // Calls add up: the 8 rows still counted as stored join the 3 earlier repeats, which makes 11.
    clean.keepOnly(0);
    EXPECT_EQ(clean.statusText(), storedWithRepeats(0, 11));

    ReadReport partial;
    partial.announced = 51;
    partial.blocksRead = 48;
    partial.stored = 47;
    // An incomplete read names its repeats too, right after the rows kept and ahead of the missing
    // blocks: 47 - 45 = 2.
    partial.keepOnly(45);
    EXPECT_EQ(partial.statusText(),
              QStringLiteral("用户您好：已保存 45 条（2 条重复，未保存），数据不完整（设备报告 51 "
                             "块，只读取了 48 块）"));
    partial.keepOnly(0);
    EXPECT_EQ(partial.outcome(), QStringLiteral("没有保存任何记录（47 条重复，未保存），数据不完整"
                                                "（设备报告 51 块，只读取了 48 块）"));
}

TEST(ReadReportTest, AStoreThatFailedTellsTheSwipesReadAndWhyNeverSuccess) {
    ReadReport failed;
    failed.announced = 51;
    failed.blocksRead = 51;
    // The swipes read are put under unstored while stored stays 0. Together with the error text
    // this marks a failed store, which is not clean even though all 51 blocks arrived.
    failed.unstored = 50;
    failed.storeError = QStringLiteral("database is locked Unable to fetch row");
    EXPECT_TRUE(failed.storeFailed());
    EXPECT_FALSE(failed.isClean());
    EXPECT_EQ(failed.statusText(),
              QStringLiteral("用户您好：从设备读取的 50 条记录没有保存到数据库。原因：database is "
                             "locked Unable to fetch row。这些记录仍在设备中，请不要清除设备中的"
                             "数据，稍后再读取一次"));
    failed.blocksRead = 48; // a partial dump: both are said
    // This reason ends in its own full stop, which the expected outcome does not have: the report
    // closes its sentences itself. outcome() also leaves out the greeting and the closing advice
    // that statusText() adds.
    failed.storeError = QStringLiteral("保存失败：磁盘已满。");
    EXPECT_EQ(failed.outcome(),
              QStringLiteral("从设备读取的 50 条记录没有保存到数据库，数据不完整（设备报告 51 "
                             "块，只读取了 48 块）。原因：保存失败：磁盘已满"));
    failed.storeError.clear(); // a reason is always given
    EXPECT_TRUE(failed.outcome().endsWith(QStringLiteral("原因：数据库没有说明原因")));
}

TEST_P(OperationsOnEngines, ErasingAfterAnIncompleteReadSaysWhatWasMissed) {
    // The serial line keeps what arrived of a cut dump. Over TCP the same dump would be refused
    // whole and there would be no partial result to warn about.
    use(Transport::Serial);
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(50, QDateTime(QDate(2026, 3, 2), QTime(7, 10)), knownCards));
    TerminalSimulator::Behaviour partial;
    // The dump shrinks from 511 to 485 characters: 48 whole blocks, and without the header 47
    // swipes.
    partial.dropFromDump = 26;
    simulator.setBehaviour(partial);
    run(&TerminalOperations::receive);
    ASSERT_EQ(rowCount("cf"), 47);

    // the terminal number is checked before anything is asked
    settings.terminalText = QStringLiteral("1x");
    fakes.messages.shown.clear();
    run(&TerminalOperations::clearTerminal);
    // One box and no question: a wrong terminal number ends the operation before the user is asked
    // to decide anything.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("机器号须为 0–99 的整数")});

    settings.terminalText = QStringLiteral("1");
    simulator.clearCommands();
    fakes.messages.shown.clear();
    // The answer is given outright, so what follows shows that "否" sends no command; the default
    // button is checked separately.
    fakes.messages.answers.enqueue(QMessageBox::No);
    run(&TerminalOperations::clearTerminal);
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text,
              QStringLiteral("上次读取的结果：已保存 47 条，数据不完整（设备报告 51 块，只读取了 "
                             "48 块）。\n清除后，设备中没有读入数据库的记录将无法恢复。\n\n"
                             "您确定要删除接送设备中所有的接送记录吗？"));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(fakes.messages.shown[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(simulator.commands().isEmpty());

    // a whole read makes the question plain again; it adds the three swipes the first missed
    simulator.setBehaviour({});
    run(&TerminalOperations::receive);
    // All 50 swipes come again: 47 are in the table already, and the 3 that the cut dump lost are
    // new.
    EXPECT_EQ(lastStatus(), storedWithRepeats(3, 47));
    EXPECT_EQ(rowCount("cf"), 50);
    fakes.messages.shown.clear();
    run(&TerminalOperations::clearTerminal);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("您确定要删除接送设备中所有的接送记录吗？")});
    EXPECT_EQ(simulator.commands().last(), 'i');

    // each read and the erasure are in the change log: rows kept, repeats, the terminal
    EXPECT_EQ(loggedSwipeEvents(),
              (QStringList{QStringLiteral("1|读取|终端 1：保存 47 条，重复 0 条"),
                           QStringLiteral("1|读取|终端 1：保存 3 条，重复 47 条"),
                           QStringLiteral("1|清除|上次读取的结果：") + storedWithRepeats(3, 47)}));
}

TEST_P(BothTransports, ClockIsSetToTheComputersTime) {
    run(&TerminalOperations::setClock);
    EXPECT_EQ(simulator.commands(), QList<char>{'f'});
    // The time as yymmddhhmmss, then a check character: the sum of the twelve digits' character
    // codes modulo 128. The digits add up to 32 and their codes to 32 + 12 × 48 = 608, so 608 %
    // 128 = 96.
    EXPECT_EQ(simulator.clockPayload(),
              QByteArray("260304083015") +
                  char((2 + 6 + 0 + 3 + 0 + 4 + 0 + 8 + 3 + 0 + 1 + 5 + 12 * 48) % 128));
    if (serial()) {
        // The serial text has the time in its middle, so its beginning and end are compared.
        EXPECT_TRUE(lastStatus().startsWith(QStringLiteral("用户您好：本机与接送设备同步时间【")));
        EXPECT_TRUE(lastStatus().endsWith(QStringLiteral("】成功")));
    } else {
        EXPECT_EQ(lastStatus(), QStringLiteral("用户您好：本机同接送设备同步时间成功。"));
    }
    const QString failed =
        QStringLiteral("用户您好：本机同接送设备同步时间失败，请确认通讯测试是否成功。");
    TerminalSimulator::Behaviour behaviour;
    behaviour.replies.insert('f', "x");
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::setClock);
    EXPECT_EQ(lastStatus(), failed);
    // The refusing reply is still set, but a silent terminal sends nothing. This second failure
    // brings the one time-out box of the test; the refused command before it brought none.
    behaviour.silent = {'f'};
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::setClock);
    EXPECT_EQ(lastStatus(), failed);
    EXPECT_EQ(messageTexts(), QStringList{kTimeOut});
    // Three operations, each busy once and free once, whether it succeeded or failed.
    EXPECT_EQ(busyChanges, (QList<bool>{true, false, true, false, true, false}));
}

TEST_P(BothTransports, ClearingAsksFirstAndReportsTheReply) {
    simulator.setSwipes(TerminalSimulator::makeSwipes(5, QDateTime::currentDateTime(), knownCards));
    fakes.messages.answers.enqueue(QMessageBox::No);
    run(&TerminalOperations::clearTerminal);
    EXPECT_TRUE(simulator.commands().isEmpty());
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text,
              QStringLiteral("您确定要删除接送设备中所有的接送记录吗？"));
    EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("清除操作提示"));

    // No answer is queued for this call, and the plain question lets the erase go ahead. The
    // single 'i' seen below belongs to it, as the declined call sent nothing.
    run(&TerminalOperations::clearTerminal);
    EXPECT_EQ(simulator.commands(), QList<char>{'i'});
    EXPECT_TRUE(simulator.swipes().isEmpty());
    // The two texts differ in nothing but the closing mark.
    EXPECT_EQ(lastStatus(), serial() ? QStringLiteral("用户您好：接送设备信息删除成功.")
                                     : QStringLiteral("用户您好：接送设备信息删除成功。"));

    TerminalSimulator::Behaviour behaviour;
    behaviour.replies.insert('i', "n");
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::clearTerminal);
    EXPECT_EQ(lastStatus(),
              serial()
                  ? QStringLiteral("用户您好：接送设备信息删除失败.")
                  : QStringLiteral("用户您好：接送设备信息删除失败，请确认通讯测试是否成功。"));
    behaviour.silent = {'i'};
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::clearTerminal);
    // When no reply comes, both transports end on the same text, unlike the refusal above.
    EXPECT_EQ(lastStatus(), QStringLiteral("用户您好：接送设备信息删除失败."));
}

TEST_P(BothTransports, DeclinedReadSendsNothing) {
    // "否" is an ordinary end of the operation: run() returns, and the user is told that nothing
    // was read.
    fakes.messages.answers.enqueue(QMessageBox::No);
    run(&TerminalOperations::receive);
    EXPECT_EQ(
        messageTexts(),
        (QStringList{QStringLiteral("用户你好：您确定要从接送设备中读取接送信息到数据库中吗？"),
                     QStringLiteral("没有读取数据!")}));
    EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("操作提示"));
    EXPECT_TRUE(simulator.commands().isEmpty());
}

TEST_P(OperationsOnEngines, AnEmptySerialDumpStoresNothingAndWithoutItsEndMarkFails) {
    use(Transport::Serial);
    TerminalSimulator::Behaviour behaviour;
    // One block is announced and the dump brings one, made of zeros. It is neither a swipe nor an
    // unreadable block, so the read ends clean with 0 rows.
    behaviour.countReply = QByteArray("00001");
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive); // the dump is "0000000000E"
    EXPECT_EQ(simulator.commands(), (QList<char>{'g', 'a', 'h'}));
    EXPECT_EQ(lastStatus(), storedAll(0));
    EXPECT_EQ(rowCount("cf"), 0);

    // Without the end mark the serial read waits until its time runs out, and the block that did
    // arrive is not counted as read.
    behaviour.endMark = false;
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive);
    EXPECT_TRUE(statuses.contains(kReadFailed));
    EXPECT_EQ(
        lastStatus(),
        QStringLiteral("用户您好：没有保存任何记录，数据不完整（设备报告 1 块，只读取了 0 块）"));
    EXPECT_TRUE(messageTexts().contains(kTimeOut));
}

// A read stopped while the terminal sends its dump: the operation ends at once, the link is
// closed and its thread joined, nothing is stored or said afterwards, and the next read (the
// link opened anew) takes every swipe.
TEST_P(OperationsOnEngines, AStoppedReadStoresNothingAndTheNextReadTakesEverySwipe) {
    use(Transport::Tcp);
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(300, QDateTime(QDate(2026, 3, 2), QTime(7, 10)), knownCards));
    TerminalSimulator::Behaviour slowLine;
    // 300 swipes are at least 3000 characters, which take 1.5 s or more at this speed. That leaves
    // room to stop a third of the way in.
    slowLine.charactersPerSecond = 2000;
    simulator.setBehaviour(slowLine);
    const int blocks = simulator.blockCount();
    int stoppedAt = 0;
    const auto stopping =
        QObject::connect(operations.get(), &TerminalOperations::progress, [&](int done, int) {
            // The guard makes the first progress at or past a third call stop(), and keeps that
            // position for the checks below.
            if (stoppedAt == 0 && done >= blocks / 3) {
                stoppedAt = done;
                operations->stop();
            }
        });

    run(&TerminalOperations::receive);
    QObject::disconnect(stopping);

    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, blocks);
    EXPECT_FALSE(operations->busy());
    EXPECT_FALSE(operations->isLinkOpen());
    EXPECT_FALSE(operations->isConnected());
    // A stopped read leaves no report, so nothing can later be said about a result it did not
    // have.
    EXPECT_FALSE(operations->lastRead());
    EXPECT_EQ(rowCount("cf"), 0);
    const QStringList said = statuses;
    // Runs the event loop for another 300 ms, so that anything still queued from the terminal's
    // thread would be delivered now and show up as a new status.
    QEventLoop quiet;
    QTimer::singleShot(300, &quiet, &QEventLoop::quit);
    quiet.exec();
    EXPECT_EQ(statuses, said);
    EXPECT_EQ(messageTexts().size(), 1); // the read question

    simulator.setBehaviour({});
    run(&TerminalOperations::receive);
    EXPECT_EQ(lastStatus(), storedAll(300));
    EXPECT_EQ(rowCount("cf"), 300);
    // One pair for the stopped read and one for the whole read: stopping must report the end once,
    // not twice.
    EXPECT_EQ(busyChanges, (QList<bool>{true, false, true, false}));
}

// The program quits while the read question is open: whatever the answer, the stopped read
// sends nothing, writes nothing and does not say it finished.
TEST_P(OperationsOnEngines, AReadStoppedWhileItsQuestionIsOpenDoesNothingMore) {
    use(Transport::Serial);
    int readsFinished = 0;
    QObject::connect(operations.get(), &TerminalOperations::readFinished,
                     [&readsFinished] { ++readsFinished; });
    // stop() is called from inside the open question, before its answer reaches the read. The text
    // is matched so that another box would not set it off.
    fakes.messages.onShow = [this](const Message& shown) {
        if (shown.text.contains(QStringLiteral("读取接送信息")))
            operations->stop();
    };
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        fakes.messages.answers.enqueue(answer);
        run(&TerminalOperations::receive);
        EXPECT_FALSE(operations->busy()) << answer;
    }
    EXPECT_EQ(readsFinished, 0);
    EXPECT_TRUE(simulator.commands().isEmpty());
    // A finished read opens the listing again; a listing that is still closed shows that the read
    // did not get that far.
    EXPECT_FALSE(dm.terminals.pickUpListing->isActive());
}

TEST_P(OperationsOnEngines, TcpDumpOfExactlyCountBlocksFailsTheLengthRule) {
    use(Transport::Tcp);
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(20, QDateTime::currentDateTime(), knownCards));
    TerminalSimulator::Behaviour behaviour;
    // Without the end mark the TCP dump is exactly the announced number of ten-character blocks.
    // The length rule asks for more than that, so a dump that looks complete is refused and no row
    // is stored.
    behaviour.endMark = false;
    simulator.setBehaviour(behaviour);
    run(&TerminalOperations::receive);
    EXPECT_TRUE(statuses.contains(kLengthWrong));
    EXPECT_EQ(rowCount("cf"), 0);
    EXPECT_FALSE(messageTexts().contains(kTimeOut)); // the length text says it
}

TEST_P(OperationsOnEngines, ACommunicationTestSaysWhetherThePortOrHostOpened) {
    use(Transport::Serial);
    run(&TerminalOperations::communicationTest);
    EXPECT_EQ(lastStatus(),
              QStringLiteral("用户您好：串口") + simulator.ptyPath() + QStringLiteral("成功打开"));
    // The link stays open after the first test, and the second one says so instead of opening the
    // port again.
    run(&TerminalOperations::communicationTest);
    EXPECT_EQ(lastStatus(), QStringLiteral("用户您好：串口") + simulator.ptyPath() +
                                QStringLiteral("已经成功打开"));

    // A second object with a port that does not exist. Its statuses go to a list of their own,
    // while its boxes end up in the shared fake.
    TerminalOperations other(context, &owner, SwipeTable::pickUp(), *dm.terminals.pickUpListing,
                             OperationTexts::pickUp());
    QStringList otherStatuses;
    QObject::connect(&other, &TerminalOperations::statusText,
                     [&](const QString& t) { otherStatuses << t; });
    other.setSettings([] {
        return LinkSettings{Transport::Serial, QStringLiteral("/dev/no-such-port"), "1"};
    });
    test::runOperation(other, &TerminalOperations::communicationTest);
    EXPECT_EQ(otherStatuses.value(0),
              QStringLiteral("用户您好：串口/dev/no-such-port初始化失败，该串口不存在"));
    test::runOperation(other, &TerminalOperations::setClock);
    test::runOperation(other, &TerminalOperations::receive);
    // One box for each of the two operations. The read question is missing, so receive() opens the
    // port before it asks.
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("open com failed"), QStringLiteral("open com failed")}));

    use(Transport::Tcp);
    const QString host =
        QStringLiteral("连接到IP: 127.0.0.1 端口:") + QString::number(simulator.tcpPort());
    run(&TerminalOperations::communicationTest);
    EXPECT_EQ(lastStatus(), host + QStringLiteral(" 成功."));
    run(&TerminalOperations::communicationTest); // drops the connection and connects anew
    EXPECT_EQ(lastStatus(), host + QStringLiteral(" 成功."));
    EXPECT_TRUE(operations->isConnected());
}

TEST_P(OperationsOnEngines, ATcpLinkThatCannotConnectSaysWhyAndABadPortIsRefused) {
    use(Transport::Tcp);
    setHost(QString(), QString());
    // An empty address gives nothing to connect to, so this ends with the time-out box and a
    // failure text with blank fields.
    run(&TerminalOperations::communicationTest); // no attempt: the wait runs out
    EXPECT_EQ(lastStatus(), QStringLiteral("连接到IP:  端口: 失败."));
    EXPECT_EQ(messageTexts(), QStringList{kTimeOut});

    // Listening on port 0 lets the system choose a free port. Once the server is closed nobody
    // listens there, so the connection is refused for certain without a port number fixed in the
    // test.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString port = QString::number(closed.serverPort());
    closed.close();
    setHost(QStringLiteral("127.0.0.1"), port);
    statuses.clear();
    run(&TerminalOperations::receive);
    EXPECT_TRUE(statuses.contains(QStringLiteral("不能连接IP:127.0.0.1 端口:") + port));
    EXPECT_EQ(
        lastStatus(),
        QStringLiteral("用户您好：与接送创建Socket失败，请确认连线是否正确，通讯测试是否成功。"));

    // "50x" is no number. The operation ends at the box and does not try to connect.
    setHost(QStringLiteral("127.0.0.1"), QStringLiteral("50x"));
    fakes.messages.shown.clear();
    run(&TerminalOperations::setClock);
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("端口号须为 0–65535 的整数"));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(operations->busy());
}

TEST_P(OperationsOnEngines, TerminalNumberMustBeDecimal) {
    use(Transport::Serial);
    // With a bad number each of the two operations shows one warning and stops. There are two
    // boxes in all, so the read did not even ask its question.
    settings.terminalText = QStringLiteral("x1");
    run(&TerminalOperations::setClock);
    int readsFinished = 0;
    QObject::connect(operations.get(), &TerminalOperations::readFinished,
                     [&readsFinished] { ++readsFinished; });
    run(&TerminalOperations::receive);
    EXPECT_EQ(readsFinished, 0); // nothing was read
    EXPECT_TRUE(simulator.commands().isEmpty());
    ASSERT_EQ(fakes.messages.shown.size(), 2);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("机器号须为 0–99 的整数"));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);

    // Two digits are within the range, and the erase reaches the terminal.
    settings.terminalText = QStringLiteral("12");
    run(&TerminalOperations::clearTerminal);
    EXPECT_EQ(simulator.commands(), QList<char>{'i'});
}

TEST_P(OperationsOnEngines, StaffReadFillsTeachkqWithItsTexts) {
    // This one teacher holds card 100001. Ten swipes dealt in turn over four cards give that card
    // the 1st, 5th and 9th, hence the 3 records in the listing while teachkq takes all ten.
    test::execOrFail(
        dm.database(),
        QStringLiteral("insert into teacherinfo (teachid, name, kqnum, kqid, duty, sex) "
                       "values ('T1', '老师', '100001', 'K1', '教师', '女')"));
    makeOperations(SwipeTable::attendance(), *dm.terminals.attendanceListing,
                   OperationTexts::attendance());
    use(Transport::Serial);
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(10, QDateTime(QDate(2026, 1, 5), QTime(7, 0)), knownCards));
    run(&TerminalOperations::receive);
    EXPECT_EQ(rowCount("teachkq"), 10);
    EXPECT_EQ(rowCount("cf"), 0);
    EXPECT_EQ(dm.terminals.attendanceListing->recordCount(), 3);
    // The second read is declined to see the attendance wording of that box; the first box of the
    // test is still the attendance question.
    fakes.messages.answers.enqueue(QMessageBox::No);
    run(&TerminalOperations::receive);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("NO READ!"));
    EXPECT_EQ(fakes.messages.shown.first().text,
              QStringLiteral("用户你好：您确定要从考勤设备中读取接送信息到数据库中吗？"));
}

// removeRepeatedSwipes

QString tableSql(Database& db, const QString& type, const QString& table) {
    // Reads SQLite's own catalog, so it serves the file engine alone. Sorting by name keeps two
    // results comparable when a table has several indexes.
    QStringList sql;
    for (const QVariantList& row :
         db.exec(QStringLiteral(
                     "select sql from sqlite_master where type = ? and tbl_name = ? order by name"),
                 {type, table})
             .rows)
        sql << row.value(0).toString();
    return sql.join(u'\n');
}

// The file's own record of the table's definition and indexes stays as it was.
TEST_F(TerminalFixture, RemoveDuplicatesKeepsDistinctRowsAndTheTableItself) {
    // Taken before the removal. A table replaced by a plain "create table as select" would lose
    // its indexes and column rules, and the comparison would show it.
    const QString before =
        tableSql(dm.database(), "table", "cf") + tableSql(dm.database(), "index", "cf");
    addRepeatedSwipes();
    ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp()));
    EXPECT_EQ(rowCount("cf"), 6);
    EXPECT_EQ(tableSql(dm.database(), "table", "cf") + tableSql(dm.database(), "index", "cf"),
              before);
    // The scratch table the removal works with must be gone again.
    EXPECT_EQ(rowCount("sqlite_master where name = 'tempinfo'"), 0);
    EXPECT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp())); // nothing repeated
    EXPECT_EQ(rowCount("cf"), 6);
}

TEST_P(OperationsOnEngines, RemoveDuplicatesThatFailsLeavesTheTableAsItWas) {
    // Two equal rows, so the removal has something to do and reaches the step that is made to
    // fail. Both must be there afterwards: the emptying has to be undone together with the failed
    // refill.
    for (int copy = 0; copy < 2; ++copy)
        test::execOrFail(
            dm.database(),
            QStringLiteral("insert into teachkq (yymmdd, hhmmss, cardnum, eqipnum) "
                           "values ('2026-01-01 00:00:00', '2026-01-01 08:00:00', '1', '01')"));
    // refilling the table fails after it was emptied
    ASSERT_TRUE(
        test::refuseInserts(dm.database(), QStringLiteral("teachkq"), QStringLiteral("refused")));
    QString error;
    EXPECT_FALSE(removeRepeatedSwipes(dm.database(), SwipeTable::attendance(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();
    EXPECT_EQ(rowCount("teachkq"), 2);
    EXPECT_FALSE(dm.database().tableNames().contains(QStringLiteral("tempinfo")));

    // a scratch name taken by something that is not a table stops the first step
    ASSERT_TRUE(test::allowInserts(dm.database(), QStringLiteral("teachkq")));
    // Inserts work again here, so the view alone is what stops the removal, and it does so before
    // the table is touched.
    test::execOrFail(dm.database(), QStringLiteral("create view tempinfo as select 1"));
    EXPECT_FALSE(removeRepeatedSwipes(dm.database(), SwipeTable::attendance()));
    EXPECT_EQ(rowCount("teachkq"), 2);
}

TEST_P(OperationsOnEngines, ReadsOfATerminalNotErasedReportOnlyWhatIsNew) {
    expectReadsReportWhatIsNew(QStringLiteral("cf"));
}

TEST_P(OperationsOnEngines, AttendanceReadsReportOnlyWhatIsNew) {
    // The same reads on the other table, whose columns have other names; operations made for
    // pick-up would fill cf.
    makeOperations(SwipeTable::attendance(), *dm.terminals.attendanceListing,
                   OperationTexts::attendance());
    expectReadsReportWhatIsNew(QStringLiteral("teachkq"));
}

TEST_P(OperationsOnEngines, RemovingRepeatsCountsTheRowsOfTheReadThatStay) {
    addRepeatedSwipes(); // 16 rows, 6 distinct, no note yet: the table is rebuilt whole
    const qint64 last =
        dm.database().exec(QStringLiteral("select max(rowid) from cf")).rows[0][0].toLongLong();
    RowIdRuns written; // the last five (the third copy) and the row without times
    // The last six row numbers: five from the third round and the row without times.
    for (qint64 id = last - 5; id <= last; ++id)
        written.add(id);
    int kept = -1;
    ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp(), written, &kept));
    // The third round repeats rows that were there before it, and the earlier ones stay. Of the
    // six rows named only the one without times is left.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(rowCount("cf"), 6);

    // with the note, only newer rows are compared: two new, one of them twice, one old
    RowIdRuns next;
    for (int i = 0; i < 4; ++i) {
        // The four times are 9:00, 9:01, 9:01 and 8:00. The third repeats the second, and the last
        // equals the first row of addRepeatedSwipes() with card 100000 at 8:00. Two rows remain,
        // and the table grows from 6 to 8.
        const QTime time = i == 3 ? QTime(8, 0) : QTime(9, std::min(i, 1));
        test::execOrFail(
            dm.database(),
            QStringLiteral("insert into cf (a, b, c, d) values (?, ?, '100000', '01')"),
            {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 1), time)});
        // Read after each insert, when the highest row number is that of the row just written.
        next.add(dm.database()
                     .exec(QStringLiteral("select max(rowid) from cf"))
                     .rows[0][0]
                     .toLongLong());
    }
    ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp(), next, &kept));
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(rowCount("cf"), 8);
}

TEST_P(OperationsOnEngines, RemoveDuplicatesKeepsDistinctRowsAndLeavesNoScratchTable) {
    addRepeatedSwipes();
    ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp()));
    EXPECT_EQ(rowCount("cf"), 6);
    // Asks the database for its table names instead of reading SQLite's catalog, so the check
    // holds on both engines.
    EXPECT_FALSE(dm.database().tableNames().contains(QStringLiteral("tempinfo")));
}

// Every row of a table as text, in one order: equal lists mean equal tables as sets of rows
// with their repeats.
QStringList rowsOf(Database& db, const QString& table) {
    QStringList rows;
    // Joining a null with text gives null for the whole row. Both functions turn a null into the
    // word NULL and put quotes around text, so a null stays distinct from an empty string and the
    // other columns are not lost.
    const QString quote =
        db.engine() == Engine::Sqlite ? QStringLiteral("quote") : QStringLiteral("quote_nullable");
    for (const QVariantList& row :
         db.exec(QStringLiteral("select %1(a) || ',' || %1(b) || ',' || %1(c) || ',' || %1(d) || "
                                "',' || %1(e) from %2 order by 1")
                     .arg(quote, table))
             .rows)
        rows << row.value(0).toString();
    return rows;
}

void insertRandomSwipes(Database& db, const QStringList& tables, QRandomGenerator& random,
                        int count) {
    // few distinct values, nulls among them: repeats within the batch and with older rows
    auto value = [&random](const QStringList& choices) -> QVariant {
        // The draw goes one past the last choice, and that extra number stands for null. Two
        // choices thus give three equally likely outcomes. Over the five columns there are 3 × 4 ×
        // 3 × 2 × 2 = 144 different rows, few enough for repeats to turn up soon.
        const int i = int(random.bounded(choices.size() + 1));
        return i == choices.size() ? QVariant() : QVariant(choices[i]);
    };
    for (int i = 0; i < count; ++i) {
        // The values are drawn once per row and written to each table given, so tables filled
        // together hold the same rows.
        const QVariantList row{
            value({QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("2026-01-02 00:00:00")}),
            value({QStringLiteral("2026-01-01 08:00:00"), QStringLiteral("2026-01-01 08:00:01"),
                   QStringLiteral("2026-01-02 17:30:00")}),
            value({QStringLiteral("100001"), QStringLiteral("100002")}),
            value({QStringLiteral("01")}), value({QStringLiteral("x")})};
        for (const QString& table : tables)
            ASSERT_TRUE(db.exec(QStringLiteral("insert into %1 (a, b, c, d, e) values "
                                               "(?, ?, ?, ?, ?)")
                                    .arg(table),
                                row)
                            .ok);
    }
}

// On the file only: the copy is a table of the test's own, whose columns the server statements
// cannot name without the row identity (the rebuild copies "*" of the program's tables).
TEST_F(TerminalFixture, RemovingRepeatsOfNewRowsEqualsTheFullRebuild) {
    // the copy never keeps its note, so each removal rebuilds it whole
    ASSERT_TRUE(dm.database().exec(QStringLiteral("create table cfcopy as select * from cf")).ok);
    SwipeTable copy = SwipeTable::pickUp();
    copy.name = QStringLiteral("cfcopy");
    const quint32 seed = QRandomGenerator::global()->generate();
    // The seed changes with every run; the trace prints it on a failure so that the same rows can
    // be made again.
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    for (int round = 0; round < 20; ++round) {
        insertRandomSwipes(dm.database(), {QStringLiteral("cf"), QStringLiteral("cfcopy")}, random,
                           int(random.bounded(40)));
        // cf keeps its note of checked rows and has just the new ones compared, while the copy
        // loses its note in each round. Two ways of removing repeats must come to the same table.
        ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp()));
        test::execOrFail(
            dm.database(),
            QStringLiteral("delete from distinct_rows_mark where tablename = 'cfcopy'"));
        QString error;
        ASSERT_TRUE(removeRepeatedSwipes(dm.database(), copy, &error)) << error.toStdString();
        const QStringList rows = rowsOf(dm.database(), QStringLiteral("cf"));
        ASSERT_EQ(rows, rowsOf(dm.database(), QStringLiteral("cfcopy"))) << "round " << round;
        // Equal tables could still both hold repeats; a set of the rows must be as large as the
        // list.
        ASSERT_EQ(rows.size(), QSet<QString>(rows.cbegin(), rows.cend()).size());
    }
}

TEST_P(OperationsOnEngines, RemovingRepeatsOfNewRowsKeepsEachDistinctRowOnce) {
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    QSet<QString> distinct;
    for (int round = 0; round < 10; ++round) {
        insertRandomSwipes(dm.database(), {QStringLiteral("cf")}, random, int(random.bounded(40)));
        const QStringList all = rowsOf(dm.database(), QStringLiteral("cf"));
        // What the table must hold after the removal: the rows kept from earlier rounds, still in
        // it, and the new ones, each once. The set goes on growing over the rounds, so a distinct
        // row that an earlier removal lost would be missed here.
        distinct.unite(QSet<QString>(all.cbegin(), all.cend()));
        ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp()));
        QStringList expected = distinct.values();
        expected.sort();
        ASSERT_EQ(rowsOf(dm.database(), QStringLiteral("cf")), expected) << "round " << round;
    }
}

TEST_P(OperationsOnEngines, RemovingRepeatsRebuildsATableRenumberedSinceTheLastRemoval) {
    // A fixed seed, so the same 30 rows are drawn each time.
    QRandomGenerator random(15);
    insertRandomSwipes(dm.database(), {QStringLiteral("cf")}, random, 30);
    ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp()));
    // emptied and refilled: row numbers start again below the last checked row
    test::execOrFail(dm.database(), QStringLiteral("delete from cf"));
    insertRandomSwipes(dm.database(), {QStringLiteral("cf")}, random, 30);
    // Copies the table into itself, from 30 rows to 60, so that repeats are certain. A removal
    // that trusted its old note would pass over the rows whose numbers lie below it.
    test::execOrFail(dm.database(), dm.database().dialect().insertAllRows(
                                        QStringLiteral("cf"), QStringLiteral("cf"), {}));
    const QStringList all = rowsOf(dm.database(), QStringLiteral("cf"));
    ASSERT_TRUE(removeRepeatedSwipes(dm.database(), SwipeTable::pickUp()));
    QStringList distinct = QSet<QString>(all.cbegin(), all.cend()).values();
    distinct.sort();
    // Makes sure that there was something to remove.
    EXPECT_LT(distinct.size(), all.size());
    EXPECT_EQ(rowsOf(dm.database(), QStringLiteral("cf")), distinct);
}

// A read whose swipes the database refuses (a full disk, a refused write) stores none of them and
// says so; once the database takes rows again the next read stores them all.
TEST_P(OperationsOnEngines, AReadTheDatabaseRefusesSaysWhatWasNotStoredAndWhy) {
    const QString reason = QStringLiteral("磁盘空间已满");
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(300, QDateTime(QDate(2026, 3, 2), QTime(7, 10)), knownCards));
    // The refusal carries a reason of the test's own, which has to come through to the user's
    // status and box word for word.
    ASSERT_TRUE(test::refuseInserts(dm.database(), QStringLiteral("cf"), reason));
    int readsFinished = 0;
    QObject::connect(operations.get(), &TerminalOperations::readFinished,
                     [&readsFinished] { ++readsFinished; });

    run(&TerminalOperations::receive);

    expectUnstoredReadTold(300, reason);
    EXPECT_EQ(rowCount("cf"), 0);
    EXPECT_EQ(readsFinished, 0); // nothing changed

    ASSERT_TRUE(test::allowInserts(dm.database(), QStringLiteral("cf")));
    statuses.clear();
    fakes.messages.shown.clear();
    run(&TerminalOperations::receive);
    // The terminal kept its swipes after the refused read, so all 300 arrive now, and none counts
    // as a repeat because the first try left no row behind.
    EXPECT_EQ(lastStatus(), storedAll(300));
    EXPECT_EQ(rowCount("cf"), 300);
    EXPECT_EQ(readsFinished, 1);
    fakes.messages.shown.clear();
    // The good read has replaced the failed report: the question is plain again, and without a
    // queued answer the erase goes through.
    run(&TerminalOperations::clearTerminal);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("您确定要删除接送设备中所有的接送记录吗？")});
    EXPECT_EQ(simulator.commands().last(), 'i');

    // the refused read is not in the change log
    EXPECT_EQ(loggedSwipeEvents(),
              (QStringList{QStringLiteral("1|读取|终端 1：保存 300 条，重复 0 条"),
                           QStringLiteral("1|清除|上次读取的结果：用户您好：读取数据成功，共保存 "
                                          "300 条记录")}));
}

// The terminal has sent every block and the read has not stored yet when its database goes:
// on a server its connection is ended (pg_terminate_backend), on the file another connection
// holds the write lock. The read stores nothing and says how many swipes it read and why.
TEST_P(OperationsOnEngines, AReadWhoseDatabaseIsLostOrLockedBeforeItStoresSaysSo) {
    const bool server = GetParam() == Engine::PostgreSql;
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(300, QDateTime(QDate(2026, 3, 2), QTime(7, 10)), knownCards));
    Database other;
    ASSERT_TRUE(other.open(home.target(), QStringLiteral("other seat")));
    QSqlQuery otherSeat(other.handle());
    qint64 readingBackend = 0;
    if (server) {
        // Asked before the read, since the other seat has to name the process it ends.
        readingBackend = test::serverBackend(dm.database());
        ASSERT_NE(readingBackend, 0);
    } else {
        // neither seat waits the usual seconds for the other's lock
        ASSERT_TRUE(
            QSqlQuery(dm.database().handle()).exec(QStringLiteral("pragma busy_timeout = 300")));
        ASSERT_TRUE(otherSeat.exec(QStringLiteral("pragma busy_timeout = 300")));
    }
    bool struck = false;
    QObject::connect(operations.get(), &TerminalOperations::progress, [&](int done, int count) {
        // Waits for the progress that reports the last block: the terminal has then sent
        // everything and the store is still to come. struck keeps a further report from doing it
        // twice.
        if (struck || done < count)
            return;
        if (!server) {
            // Takes SQLite's write lock at once, without writing anything. Others can go on
            // reading, but the read's store cannot begin.
            struck = otherSeat.exec(QStringLiteral("begin immediate"));
            return;
        }
        struck =
            otherSeat.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(readingBackend)) &&
            otherSeat.next() && otherSeat.value(0).toBool();
        // gone before the read goes on
        const QString gone = QStringLiteral("select count(*) from pg_stat_activity where pid = %1")
                                 .arg(readingBackend);
        // pg_terminate_backend() just sends a signal and returns. The loop waits, for at most 10
        // s, until the process has left the server's list; otherwise the store might still run on
        // the old connection.
        for (QDeadlineTimer deadline(10000); struck && !deadline.hasExpired();) {
            if (otherSeat.exec(gone) && otherSeat.next() && otherSeat.value(0).toInt() == 0)
                break;
            QThread::msleep(10);
        }
    });

    run(&TerminalOperations::receive);

    EXPECT_TRUE(struck) << "the other seat could not strike while the read talked to the terminal";
    if (!server) {
        // Gives the write lock back before the checks that follow.
        EXPECT_TRUE(otherSeat.exec(QStringLiteral("rollback")));
    }
    ASSERT_TRUE(operations->lastRead());
    const QString status = operations->lastRead()->statusText();
    const qsizetype because = status.indexOf(QStringLiteral("原因："));
    ASSERT_GE(because, 0) << status.toStdString();
    // Cuts the reason out of the status: it starts after the three characters of "原因：" and ends
    // where the advice about the terminal begins. The database's own wording varies, so the helper
    // below is given whatever was found.
    const QString reason =
        status.mid(because + 3).section(QStringLiteral("。这些记录仍在设备中"), 0, 0);
    EXPECT_FALSE(reason.trimmed().isEmpty()) << status.toStdString();
    if (!server) {
        EXPECT_TRUE(reason.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
            << reason.toStdString();
    }
    expectUnstoredReadTold(300, reason);
    // On a server the program's connection has been ended, so the rows are counted over a new one.
    EXPECT_EQ(rowCountElsewhere(QStringLiteral("cf")), 0);
}

// Another seat stores its own swipes and removes repeats while this seat's read is still taking
// the dump from the terminal: it neither waits for the terminal's line nor finds the database
// locked, and both seats' swipes are kept.
TEST_P(OperationsOnEngines, ASecondSeatStoresSwipesWhileTheReadTalksToTheTerminal) {
    const bool server = GetParam() == Engine::PostgreSql;
    use(Transport::Serial); // blocks are taken as they arrive
    simulator.setSwipes(
        TerminalSimulator::makeSwipes(300, QDateTime(QDate(2026, 3, 2), QTime(7, 10)), knownCards));
    TerminalSimulator::Behaviour slowLine;
    slowLine.pieces = 6; // the first progress comes after the first piece, long before the last
    slowLine.pieceGapMs = 60;
    simulator.setBehaviour(slowLine);
    Database other;
    ASSERT_TRUE(other.open(home.target(), QStringLiteral("second seat")));
    // where the second seat would wait for a lock it gives up after a second
    ASSERT_TRUE(QSqlQuery(other.handle())
                    .exec(server ? QStringLiteral("set lock_timeout = '1s'")
                                 : QStringLiteral("pragma busy_timeout = 1000")));
    bool duringExchange = false;
    // Starts as true, so that the test fails if no progress comes and the handler does not run.
    bool readingInTransaction = true;
    bool stored = false;
    QString error;
    qint64 took = -1;
    QObject::connect(operations.get(), &TerminalOperations::progress, [&](int done, int count) {
        // took is -1 until the second seat has done its work; later progress reports then pass by.
        if (took >= 0)
            return;
        duringExchange = done < count;
        // The read must hold no transaction open while it waits for the terminal, as its locks
        // would last as long as the slow line does.
        readingInTransaction = dm.database().inTransaction();
        QElapsedTimer clock;
        clock.start();
        {
            SwipeWriter writer(other, SwipeTable::pickUp());
            bool added = true;
            // add() stands before "&& added", so all three rows are tried even after one has
            // failed, and one failure is enough to spoil the result.
            for (int i = 0; i < 3; ++i)
                added = writer.add({QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
                                    QDateTime(QDate(2026, 3, 5), QTime(9, i)),
                                    QStringLiteral("200001"), QStringLiteral("02")}) &&
                        added;
            stored = writer.commit() && added;
            error = writer.lastError();
        }
        // The writer's block has ended by now, so the removal starts with no writer open on this
        // connection.
        stored = stored && removeRepeatedSwipes(other, SwipeTable::pickUp(), &error);
        took = clock.elapsed();
    });

    run(&TerminalOperations::receive);

    EXPECT_TRUE(duringExchange);
    EXPECT_FALSE(readingInTransaction);
    EXPECT_TRUE(stored) << error.toStdString();
    // Below the one second after which the second seat gives up on a lock: it did not have to wait
    // one out.
    EXPECT_LT(took, 1000) << "the second seat waited for the terminal's line";
    EXPECT_EQ(lastStatus(), storedAll(300));
    // 300 swipes of the read and 3 of the second seat. Neither the seat's removal nor the one
    // after the read may take rows of the other.
    EXPECT_EQ(rowCount("cf"), 303);
    EXPECT_EQ(rowCount("cf where c = '200001'"), 3);
}

// Seats sharing a server database.
class ReadsOnServer : public TerminalFixture {
protected:
    // These cases need row locks and processes of a server, so the engine is fixed; without a test
    // server SetUp() skips them.
    ReadsOnServer()
        : TerminalFixture(Engine::PostgreSql) {}
};

TEST_F(ReadsOnServer, TwoSeatsRemovingRepeatsAtOnceLoseAndDoubleNoSwipe) {
    addRepeatedSwipes();
    Database& db = dm.database();
    bool secondRemoved = false;
    {
        // this seat has removed repeats and not yet ended its transaction when the other seat
        // starts two removals
        TransactionScope removing(db);
        ASSERT_TRUE(removeRepeatedSwipes(db, SwipeTable::pickUp()));
        // The second seat opens its database inside the thread, since a Qt SQL connection may be
        // used only in the thread that created it.
        std::thread second([&] {
            Database other;
            secondRemoved = other.open(home.target(), QStringLiteral("second")) &&
                            removeRepeatedSwipes(other, SwipeTable::attendance()) &&
                            removeRepeatedSwipes(other, SwipeTable::pickUp());
        });
        // Goes on once the other seat really stands at a lock; a fixed pause could be too short.
        // From here to join() the checks are EXPECTs: an ASSERT would return with the thread still
        // joinable, and its destructor would end the program.
        EXPECT_TRUE(test::waitForLockWaiters(home.target().server));
        // A swipe added while the other seat is already waiting. Its removal must work on the
        // table as it is after the commit; from an older view it would lose this row.
        test::execOrFail(
            db, QStringLiteral("insert into cf (a, b, c, d) values (?, ?, '9', '01')"),
            {QDateTime(QDate(2026, 1, 2), QTime(0, 0)), QDateTime(QDate(2026, 1, 2), QTime(9, 0))});
        EXPECT_TRUE(removing.commit());
        second.join();
    }
    EXPECT_TRUE(secondRemoved);
    // The six distinct rows and the one added in between.
    EXPECT_EQ(rowCount("cf"), 7);
}

} // namespace
} // namespace zlv
