/*
 * Drives the pick-up and attendance windows through their pages, buttons and menu commands, once
 * per database engine, with fake services in place of message boxes and modal dialogs. The fixture
 * stores a few students and swipes, and the tests compare what the pages do with the datasets in
 * dm.terminals, the status text and the rows in the database. Tests that talk to a terminal start
 * a simulator on the loopback interface and write its port into the link settings before a window
 * opens. The stopped reads depend on event loop timing: the window must be running its loop when
 * the close or the quit arrives.
 */
#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "operationrun.h"
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"
#include "support/typing.h"
#include "terminals/swipeinfopage.h"
#include "terminals/terminaldevicepage.h"
#include "terminals/terminaloperations.h"
#include "terminals/terminalscommands.h"
#include "terminals/terminalwindow.h"
#include "terminalsimulator.h"
#include "widgets/datagrid.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace zlv {
namespace {

// The windows hold alike on the file and on a server database.
class TerminalWindowTest : public ::testing::TestWithParam<Engine> {
protected:
    // The engine is prepared before connectDatabase, which needs it in place. A fatal failure here
    // makes gtest skip the test body, so no test runs on a half-filled database.
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        session.isAdmin = true;
        ASSERT_TRUE(dm.connectDatabase());
        // Shortens the waits of the terminal code: the five seconds allowed for a count become 250
        // ms.
        fakes.time.divisor = 20;
        // The numbers overlap on purpose of the searches: "12" is also part of "123", and "P12" of
        // "P123", so partial and exact matches give different row counts. Each row is number, name
        // and card.
        const QList<std::array<const char*, 3>> students = {
            {"12", "张一", "100012"}, {"123", "张二", "100123"}, {"7", "李三", "100007"}};
        for (const auto& s : students)
            test::execOrFail(
                dm.database(),
                QStringLiteral("insert into student (stuid, name, per_card, per_id, 性别, "
                               "所在班级) values (?, ?, ?, ?, '女', '大班')"),
                {QString::fromUtf8(s[0]), QString::fromUtf8(s[1]), QString::fromUtf8(s[2]),
                 QStringLiteral("P") + QString::fromUtf8(s[0])});
        // Column a takes the day at 00:00 and b the full moment; c is the card, which ties a swipe
        // to a student through per_card.
        const auto swipe = [this](const char* card, QDateTime when) {
            test::execOrFail(
                dm.database(), QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, '01')"),
                {QDateTime(when.date(), QTime(0, 0)), when, QString::fromLatin1(card)});
        };
        // The swipe at exactly 00:00 tests the edge of the date range: a range from this day to
        // this day holds it, but not the one at 08:00.
        swipe("100012", QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
        swipe("100012", QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        swipe("100123", QDateTime(QDate(2026, 3, 3), QTime(8, 0)));
        swipe("100007", QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        swipe("999999", QDateTime(QDate(2026, 3, 4), QTime(9, 0))); // no student holds it
    }

    // The terminal's host and port are the simulator's.
    void useTerminal(const test::TerminalSimulator& simulator) {
        // The dataset must be open and in edit state before values are set, and post writes them.
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(dm.terminals.linkSettings->open());
        ASSERT_TRUE(dm.terminals.linkSettings->edit());
        dm.terminals.linkSettings->setValue(QStringLiteral("equipip"), QStringLiteral("127.0.0.1"));
        dm.terminals.linkSettings->setValue(QStringLiteral("equipport"),
                                            QString::number(simulator.tcpPort()));
        ASSERT_TRUE(dm.terminals.linkSettings->post());
    }

    // Counts every row of cf, including the card no student holds, so tests compare it with an
    // earlier count and not with a listing.
    int swipeRows() {
        return dm.database()
            .exec(QStringLiteral("select count(*) from cf"))
            .rows.value(0)
            .value(0)
            .toInt();
    }

    // Shows the window without running a loop of its own, so the test goes on at once and drives
    // the pages directly. The caller owns the window and must let it go before the fixture's
    // members, which it refers to through the context.
    std::unique_ptr<TerminalWindow> open(TerminalWindowKind kind) {
        auto window = std::make_unique<TerminalWindow>(context, std::move(kind));
        window->show();
        return window;
    }

    // The order matters: the data module needs the folder, and the context refers to the three
    // members above it. Destruction runs backwards, so the context goes first and the folder last.
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
    test::FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
};

// Each TEST_P below runs once per engine, and engineName supplies the suffix that tells the runs
// apart in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, TerminalWindowTest, test::bothEngines(), test::engineName);

// Runs the same checks on both kinds from a table, so a difference between the windows has to be
// written down as data here.
TEST_P(TerminalWindowTest, OneClassServesBothWindows) {
    struct Case {
        TerminalWindowKind kind;
        const char* name;
        const char* caption;
        const char* infoPage;
        QStringList infoTitles;
        const char* terminalNumberName;
        const char* swipeGridName;
    };
    // The spaces around the page captions are part of the expected text. The titles stand in
    // column order, and the swipe time is column 2 in both kinds, which the width check below
    // relies on.
    const QList<Case> cases = {
        {TerminalWindowKind::pickUp(),
         "pickUpWindow",
         "幼儿接送信息管理",
         "  接送信息  ",
         {"被接学生", "性别", "刷卡时间", "学号", "所在班级", "接送卡ID号", "接送卡号"},
         "接送设备机器号",
         "接送刷卡记录"},
        {TerminalWindowKind::attendance(),
         "staffAttendanceWindow",
         "教工考勤信息管理",
         "  考勤信息  ",
         {"姓名", "性别", "考勤时间", "教工编号", "职务", "考勤卡ID号", "考勤卡号"},
         "考勤设备机器号",
         "考勤刷卡记录"},
    };
    // The window and the model testers are locals of one pass. The testers are declared later and
    // so are destroyed before the window whose models they watch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto window = open(c.kind);
        EXPECT_EQ(window->objectName(), QString::fromUtf8(c.name));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(window->pages().tabText(1), QString::fromUtf8(c.infoPage));
        EXPECT_TRUE(window->devicePage().comButton()->isChecked());
        EXPECT_TRUE(dm.terminals.linkSettings->isActive());
        QAbstractItemModel* model = window->infoPage().grid()->model();
        // Attached before showAll, so the model is also watched while the listing is loaded. In
        // this mode a broken model rule is reported as a Qt warning.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        QStringList titles;
        for (int i = 0; i < model->columnCount(); ++i)
            titles << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titles, c.infoTitles);
        EXPECT_EQ(window->devicePage().portBox()->accessibleName(), QStringLiteral("串行通讯端口"));
        EXPECT_EQ(window->devicePage().terminalBox()->accessibleName(),
                  QString::fromUtf8(c.terminalNumberName));
        // the grid of the swipes read is read out by what it shows
        EXPECT_EQ(window->devicePage().grid()->accessibleName(),
                  QString::fromUtf8(c.swipeGridName));
        // The load comes before the status and width checks, so these see the page as it is after
        // showing a listing.
        window->infoPage().showAll();
        // the status panel is read out as the text it shows
        const auto* notePanel = window->findChild<QLabel*>(QStringLiteral("NotePanel"));
        ASSERT_NE(notePanel, nullptr);
        EXPECT_EQ(notePanel->accessibleName(), window->statusText());
        // headings fit, and the swipe time shows whole
        const DataGrid* grid = window->infoPage().grid();
        const QFontMetrics metrics = grid->fontMetrics();
        for (int i = 0; i < titles.size(); ++i)
            EXPECT_GT(grid->columnWidth(i), metrics.horizontalAdvance(titles[i])) << i;
        // Measured against a sample text of full length and not against a row, so the check also
        // holds for a listing without rows.
        EXPECT_GT(grid->columnWidth(2),
                  metrics.horizontalAdvance(QStringLiteral("2026-03-04 08:00:00")));
        // The tester runs its checks as soon as it is constructed, so the device grid's model is
        // examined even though nothing follows in this pass.
        QAbstractItemModelTester deviceTester(
            window->devicePage().grid()->model(),
            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
}

// Each step narrows the fixture's four listed swipes in one way and checks the row count: two for
// student 12, one each for 123 and 7. Boxes are cleared between steps, as a text left behind would
// narrow the next search too.
TEST_P(TerminalWindowTest, SearchesByFilledBoxesAndTickedDatesAndShowAllListsEverySwipe) {
    auto window = open(TerminalWindowKind::pickUp());
    SwipeInfoPage& page = window->infoPage();
    window->pages().setCurrentIndex(1);

    // a search text longer than 200 characters is refused where it is typed
    test::forgetNotice();
    // One character over the limit. The box must stay empty: the paste is refused whole and not
    // cut to 200 characters.
    test::pasteInto(page.searchBox(0), QString(201, u'1'));
    EXPECT_TRUE(page.searchBox(0)->text().isEmpty());
    EXPECT_TRUE(test::noticeShown().startsWith(QStringLiteral("查询内容太长")));

    // "12" is found in 12 and 123, which gives 2 + 1 = 3 swipes.
    page.searchBox(0)->setText(QStringLiteral("12"));
    page.search();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 3);
    EXPECT_EQ(window->statusText(), QStringLiteral("用户您好：共有  3  条数据记录! "));
    EXPECT_EQ(dm.terminals.pickUpListing->value(QStringLiteral("stuid")).toString(),
              QStringLiteral("123")); // newest first
    // Now 123 no longer matches, and the two swipes of student 12 remain.
    page.exactMatch()->setChecked(true);
    page.search();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 2);

    page.exactMatch()->setChecked(false);
    // As a pattern "1_" would match both 12 and 123; taken literally it occurs in no student
    // number.
    page.searchBox(0)->setText(QStringLiteral("  1_  "));
    page.search(); // trimmed, and "_" is no wildcard
    EXPECT_EQ(window->statusText(), QStringLiteral("对不起，没有找到相关记录！"));
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 0);

    page.searchBox(0)->clear();
    // Box 3 searches the card number, and only one swipe was made with this card.
    page.searchBox(3)->setText(QStringLiteral("100007"));
    page.search();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 1);
    page.searchBox(3)->clear();
    // Box 4 searches per_id, where "P12" is also part of "P123": three swipes again.
    page.searchBox(4)->setText(QStringLiteral("P12"));
    page.search();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 3);
    page.searchBox(4)->clear();

    // the range counts only when both pickers are ticked; "至" is the day at 00:00
    page.fromDate()->setDate(QDate(2026, 3, 2));
    page.toDate()->setDate(QDate(2026, 3, 2));
    // With one tick the dates are ignored and all four swipes are listed. The second tick makes
    // the range 2 March 00:00 to 2 March 00:00, which only the midnight swipe meets.
    page.fromTicked()->setChecked(true);
    page.search();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 4);
    page.toTicked()->setChecked(true);
    page.search();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 1);

    // The cursor stands on the midnight swipe, the only row. It is the oldest, so in the full
    // list, newest first, it must be found again at index 3. Both dates are still ticked, which
    // shows that showAll ignores them.
    ASSERT_EQ(dm.terminals.pickUpListing->recNo(), 0);
    page.showAll();
    EXPECT_EQ(dm.terminals.pickUpListing->recordCount(), 4); // the unknown card is never listed
    EXPECT_EQ(window->statusText(), QStringLiteral("用户您好：共有  4  条数据记录! "));
    // back on the same swipe, now the last row
    EXPECT_EQ(dm.terminals.pickUpListing->recNo(), 3);
    EXPECT_EQ(dm.terminals.pickUpListing->value(QStringLiteral("b")).toDateTime(),
              QDateTime(QDate(2026, 3, 2), QTime(0, 0)));

    // Leaving the page and coming back closes the listing, which sets up the two checks below:
    // printing and exporting without an open listing end in a status message.
    window->pages().setCurrentIndex(0);
    window->pages().setCurrentIndex(1);
    EXPECT_FALSE(dm.terminals.pickUpListing->isActive()); // the page starts empty
    page.printList();
    EXPECT_EQ(window->statusText(), QStringLiteral("用户您好：当前没有数据记录可供打印"));
    page.exportGrid();
    EXPECT_EQ(window->statusText(), QStringLiteral("用户您好：当前没有数据记录可供输出"));
}

// Sets a link in one kind, checks that the other kind still has its defaults, then changes that
// one and reopens both to see that neither has overwritten the other.
TEST_P(TerminalWindowTest, EachWindowKindRemembersItsLink) {
    {
        // The inner scope destroys this window before the next opens, so the values found later
        // cannot come from a window still alive.
        auto pickUp = open(TerminalWindowKind::pickUp());
        TerminalDevicePage& page = pickUp->devicePage();
        page.tcpButton()->setChecked(true);
        page.portBox()->setCurrentText(QStringLiteral("/dev/ttyUSB3"));
        page.terminalBox()->setCurrentText(QStringLiteral("12"));
        // The choices are kept even when the window is left by rejecting it; no separate step
        // saves them.
        pickUp->reject();
    }
    auto staff = open(TerminalWindowKind::attendance()); // a link of its own
    EXPECT_TRUE(staff->devicePage().comButton()->isChecked());
    EXPECT_EQ(staff->devicePage().terminalBox()->currentText(), QStringLiteral("1"));
    staff->devicePage().terminalBox()->setCurrentText(QStringLiteral("3"));
    staff->reject();

    auto pickUp = open(TerminalWindowKind::pickUp());
    // The serial port is remembered although TCP is chosen, so switching back to the serial line
    // finds it again.
    const LinkSettings link = pickUp->devicePage().settings();
    EXPECT_EQ(link.transport, TerminalLink::Transport::Tcp);
    EXPECT_EQ(link.portName, QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(link.terminalText, QStringLiteral("12"));
    // The temporary window lives to the end of the full expression, long enough for its box to be
    // read.
    EXPECT_EQ(open(TerminalWindowKind::attendance())->devicePage().terminalBox()->currentText(),
              QStringLiteral("3"));
}

// The fake modals note the title of each dialog opened, so two titles mean that the sign sheet and
// the list both reached the preview.
TEST_P(TerminalWindowTest, ReportsOpenInThePreview) {
    for (TerminalWindowKind kind :
         {TerminalWindowKind::pickUp(), TerminalWindowKind::attendance()}) {
        auto window = open(kind);
        // Cleared after the window opens, so only the reports are counted. printList needs showAll
        // first, because on a closed listing it sets the status text instead.
        fakes.modals.titles.clear();
        window->infoPage().printSignSheet(); // whatever the state of the listing
        window->infoPage().showAll();
        window->infoPage().printList();
        EXPECT_EQ(fakes.modals.titles.size(), 2);
    }
}

TEST_P(TerminalWindowTest, OtherUsersOnlySearchAndPrintFromTheMenu) {
    // Undoes the administrator flag of SetUp before the window is built.
    session.isAdmin = false;
    auto window = open(TerminalWindowKind::attendance());
    for (const char* caption : {"显示数据", "通讯测试", "清除数据", "同步时间", "接收数据"})
        EXPECT_FALSE(window->devicePage().button(QString::fromUtf8(caption))->isEnabled())
            << caption;
    for (const char* caption : {"打印", "输出到Excel", "显示全部"})
        EXPECT_FALSE(window->infoPage().button(QString::fromUtf8(caption))->isEnabled()) << caption;
    EXPECT_TRUE(window->infoPage().button(QStringLiteral("查询"))->isEnabled());
    // As the default button of the dialog, the search also answers the Enter key.
    EXPECT_TRUE(window->infoPage().button(QStringLiteral("查询"))->isDefault());
    // The print button is disabled for these users, yet the menu with the list report stays
    // enabled, so printing remains possible from there.
    EXPECT_EQ(window->infoPage().printMenu()->actions().value(0)->text(),
              QStringLiteral("查询考勤信息表"));
    EXPECT_TRUE(window->infoPage().printMenu()->isEnabled());
}

TEST_P(TerminalWindowTest, ClosingDuringAnExchangeStopsItAndClosesEverything) {
    test::TerminalSimulator simulator;
    test::TerminalSimulator::Behaviour silent;
    // Without a reply to this command the read hangs at its count, so it is certain to be still
    // busy when the timer fires at 120 ms.
    silent.silent = {'g'};
    simulator.setBehaviour(silent);
    fakes.time.divisor = 1; // the count is awaited five seconds: the close comes first
    useTerminal(simulator);

    auto window = open(TerminalWindowKind::pickUp());
    window->devicePage().tcpButton()->setChecked(true);
    // Opens the swipes dataset first, so that the check after the close, that it is no longer
    // active, means something.
    window->devicePage().button(QStringLiteral("显示数据"))->click();
    EXPECT_TRUE(dm.terminals.pickUpSwipes->isActive());
    QPushButton* read = window->devicePage().button(QStringLiteral("接收数据"));
    TerminalOperations& operations = window->operations();
    bool disabledDuring = false;
    QEventLoop loop;
    // The button is sampled before the close, because closing ends the exchange and enables it
    // again. The locals captured by reference outlive the timer's call, as the test waits in
    // loop.exec below.
    QTimer::singleShot(120, window.get(), [&] {
        disabledDuring = !read->isEnabled();
        window->close();
        loop.quit();
    });
    read->click();
    EXPECT_TRUE(operations.busy()); // the click returned: the window's loop runs on
    loop.exec();

    // The window is closed but not destroyed, since the test still owns it, so its operations and
    // buttons can be examined.
    EXPECT_TRUE(disabledDuring);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(operations.busy());
    EXPECT_TRUE(read->isEnabled());
    EXPECT_FALSE(operations.isLinkOpen());
    EXPECT_FALSE(operations.isConnected());
    EXPECT_FALSE(dm.terminals.pickUpListing->isActive());
    EXPECT_FALSE(dm.terminals.pickUpSwipes->isActive());
    // nothing of the stopped read is said afterwards: the read question was the only box
    const QString status = window->statusText();
    // Runs the loop a little longer, so that a late message or status change from the stopped read
    // would have time to show up.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(
        fakes.messages.texts(),
        QStringList{QStringLiteral("用户你好：您确定要从接送设备中读取接送信息到数据库中吗？")});
    EXPECT_EQ(window->statusText(), status);
    EXPECT_FALSE(operations.lastRead());
}

// A read over a slow line is stopped halfway through the dump by closing the window (serial
// line: the blocks are taken as they arrive), and by quitting the program (what the tray's
// "退出系统" ends with; TCP: the whole dump is awaited first); the window's thread keeps running
// its timers meanwhile. Nothing of a stopped read is stored, and a later read takes every swipe.
TEST_P(TerminalWindowTest, AReadStoppedHalfwayStoresNothingAndTheNextReadTakesEverySwipe) {
    test::TerminalSimulator simulator;
    useTerminal(simulator);
    // The swipes run from 07:00 to 10:04:23, since 299 gaps of 37 s are 11063 s. All of them lie
    // in February, apart from the fixture's March rows, and their cards belong to stored students.
    simulator.setSwipes(test::TerminalSimulator::makeSwipes(
        300, QDateTime(QDate(2026, 2, 2), QTime(7, 0)), {"100012", "100123", "100007"}));
    const int blocks = simulator.blockCount();
    const int rowsBefore = swipeRows();
    const auto setLink = [&](TerminalWindow& window, bool tcp) {
        (tcp ? window.devicePage().tcpButton() : window.devicePage().comButton())->setChecked(true);
        // The port is set in both cases but matters only to the serial line; for TCP the address
        // comes from the link settings written by useTerminal.
        window.devicePage().portBox()->setCurrentText(simulator.ptyPath());
    };

    struct Stop {
        const char* name;
        bool tcp;
        bool quitsTheProgram;
    };
    // the serial line is last to be stopped: the terminal goes on sending the rest of its dump
    for (const Stop& s :
         {Stop{"closing the window", false, false}, Stop{"quitting the program", true, true}}) {
        SCOPED_TRACE(s.name);
        test::TerminalSimulator::Behaviour slowLine;
        // A block is ten characters, so 300 swipes make about 3000 characters, and 3000 / 2000
        // gives the time stated.
        slowLine.charactersPerSecond = 2000; // the dump takes one and a half seconds
        simulator.setBehaviour(slowLine);
        fakes.messages.shown.clear();
        int ticks = 0;
        bool busyAfterClick = false;
        int stoppedAt = 0;
        // Takes the place of the modal run when the command opens its window, and runs the
        // dialog's loop itself. The cast holds because the pick-up command opens a TerminalWindow.
        // The checks on the operations stand in here, where the window is at hand.
        const auto runRead = [&](QDialog& dialog) {
            auto& window = static_cast<TerminalWindow&>(dialog);
            setLink(window, s.tcp);
            TerminalOperations& operations = window.operations();
            // Fires every 5 ms on the window's thread. If the read blocked that thread, ticks
            // would stay near zero.
            QTimer ticker;
            QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
            ticker.start(5);
            // Stops the read at the first report that reaches a third of the blocks. stoppedAt is
            // set before the close or the quit, so a further report cannot stop it twice.
            QObject::connect(&operations, &TerminalOperations::progress, &window,
                             [&, stopAt = blocks / 3](int done, int) {
                                 if (stoppedAt > 0 || done < stopAt)
                                     return;
                                 stoppedAt = done;
                                 if (s.quitsTheProgram)
                                     QCoreApplication::quit();
                                 else
                                     window.close();
                             });
            // Deferred until window.exec() runs its loop, since exec is called only after this.
            // The click returns with the read still going on, which busyAfterClick records.
            QTimer::singleShot(0, &window, [&] {
                window.devicePage().button(QStringLiteral("接收数据"))->click();
                busyAfterClick = operations.busy();
            });
            // Ends the dialog after 30 seconds if the stop fails, so the test reports a failure
            // and does not hang.
            QTimer::singleShot(30000, &window, &QDialog::reject); // a read never stopped
            const int result = window.exec();
            EXPECT_FALSE(operations.busy());
            EXPECT_FALSE(operations.isLinkOpen());
            EXPECT_FALSE(operations.lastRead());
            return result;
        };
        CommandTable commands;
        registerTerminalsCommands(commands, context);
        // The script must be queued before the command runs, as the command is what opens the
        // dialog.
        fakes.modals.scripts.enqueue(runRead);
        // A quit needs a running program loop. The command is therefore started from inside exec,
        // which nests the window's loop in the program's, and the quit has to end both.
        if (s.quitsTheProgram) {
            // the program's loop, which the quit ends with the window's
            QTimer::singleShot(0, [&] {
                commands.run(cmd::pickUp, nullptr);
                QCoreApplication::quit(); // a quit that never came
            });
            QCoreApplication::exec();
        } else {
            commands.run(cmd::pickUp, nullptr);
        }

        EXPECT_TRUE(busyAfterClick);
        // Between none and all of the blocks: the read was stopped while it was under way, neither
        // before it began nor after it was done.
        EXPECT_GT(stoppedAt, 0);
        EXPECT_LT(stoppedAt, blocks);
        EXPECT_GT(ticks, 10); // the timer kept firing while the terminal talked
        EXPECT_EQ(swipeRows(), rowsBefore);
        EXPECT_EQ(fakes.messages.shown.size(), 1); // the read question only
    }

    // the program reads again: every swipe, at full speed
    simulator.setBehaviour({});
    // A fresh window on the same database, so the read starts with nothing held over from the
    // windows that were stopped.
    auto window = open(TerminalWindowKind::pickUp());
    setLink(*window, true);
    // Calls the operation directly and not through the button, and waits for its end before the
    // rows are counted.
    test::runOperation(window->operations(), &TerminalOperations::receive);
    EXPECT_EQ(swipeRows(), rowsBefore + 300);
    EXPECT_EQ(window->statusText(), QStringLiteral("用户您好：读取数据成功，共保存 300 条记录"));
}

// Checks the way in from the main window: each command must be registered, and running it must
// open exactly one modal window.
TEST_P(TerminalWindowTest, MainWindowCommandsOpenBothWindows) {
    CommandTable commands;
    registerTerminalsCommands(commands, context);
    for (const QString& name : {cmd::pickUp, cmd::staffAttendance}) {
        fakes.modals.titles.clear();
        EXPECT_TRUE(commands.run(name, nullptr));
        EXPECT_EQ(fakes.modals.titles.size(), 1);
    }
}

} // namespace
} // namespace zlv
