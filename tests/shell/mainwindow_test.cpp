/*
 * Drives the main window through its navigation page, menus, toolbar, tray menu, close option and
 * clock strip, and also checks the single-instance lock and the accessible names of controls.
 * MainWindowFixture fills the command table with recorders, so a followed link or triggered action
 * shows up as a name in `ran` and opens nothing. Questions and messages to the user end up in the
 * fakes of the shell fixture, where the tests read them back. The lock tests use a real lock file
 * and, when run as root, forked children under other user ids.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "shell/accountswindow.h"
#include "shell/exitchoicedialog.h"
#include "shell/logindialog.h"
#include "shell/mainstrip.h"
#include "shell/mainwindow.h"
#include "shell/navigation.h"
#include "shell/restore.h"
#include "shell/restoredialog.h"
#include "shell/settingsdialog.h"
#include "shell/singleinstance.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zlv;

namespace {

// The macro has to expand to a string literal, because it is joined to the path at compile time.
const QString kShippedPage = QStringLiteral(ZLV_PROGRAM_SOURCE_DIR "/htm/zv.htm");

// A new command that navigationCommands() does not return has to be added here by hand. Otherwise
// it gets no recorder, and the test that looks for unreachable commands does not expect it.
const QStringList& allCommands() {
    static const QStringList names =
        navigationCommands() +
        QStringList{cmd::studentTracking, cmd::repairs,  cmd::nationList, cmd::classDutyList,
                    cmd::staffDutyList,   cmd::internet, cmd::mail,       cmd::backup,
                    cmd::restore};
    return names;
}

// A main window on a program folder holding the shipped navigation page; every command only
// records that it ran.
struct MainWindowFixture : test::ShellFixture {
    MainWindowFixture() {
        // Has to be in place before a MainWindow is built on this fixture: without the page the
        // window is not ready.
        QFile::copy(kShippedPage, home.path(QStringLiteral("htm/zv.htm")));
        for (const QString& name : allCommands())
            commands.add(name, [this, name](QWidget*) { ran << name; });
    }

    CommandTable commands;
    QStringList ran;
};

// Returns the href values in page order, repeats included. The pattern wants double quotes and no
// blanks around the equals sign; a link written otherwise is passed over. A file that cannot be
// opened gives an empty list.
QStringList pageLinks(const QString& file) {
    QFile page(file);
    page.open(QIODevice::ReadOnly);
    const QString html = QString::fromUtf8(page.readAll());
    QStringList links;
    for (const auto& match :
         QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(html))
        links << match.captured(1);
    return links;
}

// Goes through the menu's direct entries and does not descend into submenus. The menu must not be
// null.
void triggerAll(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            action->trigger();
}

} // namespace

TEST(Navigation, RunsEveryNameInTheAddressInTableOrder) {
    // The result follows the table, not the address: mg_teacher is written first, yet staff comes
    // out second.
    EXPECT_EQ(commandsInAddress(QStringLiteral("file:///p/htm/x.htm?mg_teacher&mg_kq")),
              (QStringList{cmd::staffAttendance, cmd::staff}));
    // Names need no separator between them; both are found inside one run of letters.
    EXPECT_EQ(commandsInAddress(QStringLiteral("mg_stumg_charge")),
              (QStringList{cmd::studentRecords, cmd::studentFees}));
    EXPECT_TRUE(commandsInAddress(QStringLiteral("MG_STU.htm")).isEmpty()); // case-sensitive
    // A command name outweighs the scheme: mg_about makes this web address a command link, while
    // the same host without it is external.
    EXPECT_EQ(linkKind(QUrl(QStringLiteral("https://example.org/mg_about"))), LinkKind::Commands);
    EXPECT_EQ(linkKind(QUrl(QStringLiteral("https://example.org/"))), LinkKind::External);
    EXPECT_EQ(linkKind(QUrl(QStringLiteral("mailto:a@example.org"))), LinkKind::External);
    EXPECT_EQ(linkKind(QUrl(QStringLiteral("help.htm"))), LinkKind::Local);
}

TEST(Navigation, TheShippedPageOffersEveryCommandOnce) {
    QStringList offered;
    // Each link must name exactly one command. The sorted comparison below then fails for a
    // command that is missing or linked twice, wherever it stands on the page.
    for (const QString& link : pageLinks(kShippedPage)) {
        const QStringList names = commandsInAddress(link);
        EXPECT_EQ(names.size(), 1) << link.toStdString();
        offered += names;
    }
    std::sort(offered.begin(), offered.end());
    QStringList expected = navigationCommands();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected);
}

TEST(MainWindow, LinksRunCommandsAndThePageStays) {
    MainWindowFixture f;
    MainWindow window(f.context, f.commands);
    ASSERT_TRUE(window.isReady());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zelvo幼教管理系统V2.2"));
    const QUrl page = window.browser()->source();
    EXPECT_TRUE(page.toString().endsWith(QStringLiteral("htm/zv.htm")));

    // The address names a page too, but the command names in it decide: both commands run and the
    // browser keeps its source.
    window.followLink(QUrl(QStringLiteral("go.htm?mg_teacher+mg_kq")));
    EXPECT_EQ(f.ran, (QStringList{cmd::staffAttendance, cmd::staff}));
    EXPECT_EQ(window.browser()->source(), page);

    f.home.writeFile(QStringLiteral("htm/more.htm"), "<p>more</p>");
    window.followLink(QUrl(QStringLiteral("more.htm")));
    EXPECT_TRUE(window.browser()->source().toString().endsWith(QStringLiteral("htm/more.htm")));
    window.showNavigationPage();
    EXPECT_EQ(window.browser()->source(), page);
}

TEST(MainWindow, CommandsWithoutAWindowSayNotOpenYet) {
    test::ShellFixture f;
    f.home.writeFile(QStringLiteral("htm/zv.htm"), "<a href=\"mg_cp\">menu</a>");
    // The table is empty, so weeklyMenu has nothing to run and the user gets a message. The page's
    // link plays no part, as runCommand() is called directly.
    CommandTable none;
    MainWindow window(f.context, none);
    window.runCommand(cmd::weeklyMenu);
    ASSERT_EQ(f.fakes.messages.shown.size(), 1);
    EXPECT_EQ(f.fakes.messages.shown[0].text, QStringLiteral("该功能尚未开放"));
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Information);
}

// Triggers what the menu bar, the toolbar with its drop-downs and the tray menu offer, then adds
// the names in the page's links without following them. Sets are compared, so a command may be
// reachable in several ways, but one that is reachable nowhere fails the test.
TEST(MainWindow, EveryCommandIsInTheMenusOrOnThePage) {
    MainWindowFixture f;
    MainWindow window(f.context, f.commands);
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            triggerAll(action->menu());
    for (QToolButton* button : window.toolBar()->findChildren<QToolButton*>()) {
        if (!button->defaultAction())
            continue; // the toolbar's own extension button
        button->defaultAction()->trigger();
        if (button->menu())
            triggerAll(button->menu());
    }
    triggerAll(window.trayMenu());
    QSet<QString> reached(f.ran.cbegin(), f.ran.cend());
    for (const QString& link : pageLinks(kShippedPage))
        for (const QString& name : commandsInAddress(link))
            reached << name;
    EXPECT_EQ(reached, QSet<QString>(allCommands().cbegin(), allCommands().cend()));
}

TEST(MainWindow, ClosingFollowsTheCloseOption) {
    MainWindowFixture f;
    MainWindow window(f.context, f.commands);
    window.show();
    EXPECT_FALSE(window.close()); // no option: the exit choice window, cancelled
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(f.fakes.modals.titles, QStringList{QStringLiteral("退出选择")});

    // The same window obeys the option written now, so it must be looked up at closing time and
    // not kept from construction.
    ASSERT_TRUE(f.dm->settings().writeString(QStringLiteral("onclose"), QStringLiteral("option"),
                                             QStringLiteral("exit")));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(f.fakes.modals.titles.size(), 1);
}

TEST(MainWindow, EndsWithoutItsNavigationPage) {
    test::ShellFixture f;
    CommandTable none;
    MainWindow window(f.context, none);
    EXPECT_FALSE(window.isReady());
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("对不起，系统主界面导入失败！  ")});
}

TEST(MainWindow, ClockShowsTheTimeAndTheWeekday) {
    MainWindowFixture f;
    MainWindow window(f.context, f.commands);
    MainStrip& strip = *window.strip();
    f.fakes.time.fixedNow = QDateTime(QDate(2024, 2, 3), QTime(23, 59, 59));
    strip.tick();
    EXPECT_EQ(strip.clockLabel()->text(), QStringLiteral("2024-02-03 23:59:59"));
    EXPECT_EQ(strip.weekdayLabel()->text(), QStringLiteral("今天是星期六"));
    // One second later the day changes, so date, time and weekday must all move in the same tick.
    // Sunday is written 天, not with a numeral like the other days.
    f.fakes.time.fixedNow = QDateTime(QDate(2024, 2, 4), QTime(0, 0, 0));
    strip.tick();
    EXPECT_EQ(strip.clockLabel()->text(), QStringLiteral("2024-02-04 00:00:00"));
    EXPECT_EQ(strip.weekdayLabel()->text(), QStringLiteral("今天是星期天"));
    EXPECT_EQ(MainStrip::weekdayText(QDate(2024, 1, 31)), QStringLiteral("今天是星期三"));
}

TEST(SingleInstance, OnlyTheFirstHoldsTheLock) {
    const QString name = QStringLiteral("zlv-test-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(name);
        EXPECT_TRUE(first.isFirst());
        EXPECT_FALSE(SingleInstance(name).isFirst());
    }
    // The end of the block destroyed `first` and gave the lock back, so a new instance under the
    // same name is first again.
    EXPECT_TRUE(SingleInstance(name).isFirst());
    QFile::remove(SingleInstance::lockFileName(name));
}

namespace {

// Runs `body` in a child process as another user (uid), returning the child's id; the child
// writes one byte to `ready` once its body ran and then waits to be killed.
pid_t runAs(uid_t uid, int ready, const std::function<char()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first, since after setuid() an ordinary user may no longer
        // change it. _exit() is used so that the child does not run the exit handlers it inherited
        // from the test process.
        if (setgid(uid) != 0 || setuid(uid) != 0)
            _exit(2);
        const char result = body();
        if (write(ready, &result, 1) != 1)
            _exit(3);
        pause();
        _exit(0);
    }
    return child;
}

} // namespace

TEST(SingleInstance, IsOnePerComputerForEveryUserAndDiesWithItsProcess) {
    if (geteuid() != 0)
        GTEST_SKIP() << "switching users needs root";
    const QString name = QStringLiteral("zlv-users-%1").arg(QCoreApplication::applicationPid());
    // Clears a leftover file so that the first child, under its own user id, is the one to create
    // it.
    QFile::remove(SingleInstance::lockFileName(name));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    auto stateOf = [&](uid_t uid, pid_t* child) {
        // the child's instance is never released: it holds the lock until the child is killed
        *child = runAs(uid, pipeEnds[1],
                       [&] { return (new SingleInstance(name))->isFirst() ? 'F' : 'S'; });
        char state = 0;
        EXPECT_EQ(read(pipeEnds[0], &state, 1), 1);
        return state;
    };
    // Waiting for the child matters: once waitpid() returns, the process is gone and its lock with
    // it, so the next check cannot come too early.
    auto kill9 = [](pid_t child) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    };

    pid_t firstUser = 0, secondUser = 0;
    EXPECT_EQ(stateOf(65534, &firstUser), 'F'); // creates the lock file
    EXPECT_EQ(stateOf(65533, &secondUser), 'S');
    // The end of a copy that never got the lock must not free it. The first child still holds it,
    // so even this root process is not first.
    kill9(secondUser);
    EXPECT_FALSE(SingleInstance(name).isFirst());

    // the lock of a killed copy is free at once, for another user too
    kill9(firstUser);
    EXPECT_EQ(stateOf(65533, &secondUser), 'F');
    kill9(secondUser);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    QFile::remove(SingleInstance::lockFileName(name));
}

TEST(Accessibility, EveryControlOfTheShellWindowsHasAName) {
    MainWindowFixture f;
    f.session.isAdmin = true;
    MainWindow main(f.context, f.commands);
    LoginDialog login(f.context);
    AccountsWindow accounts(f.context);
    SettingsDialog settings(f.context);
    ExitChoiceDialog exit;
    SqliteBackupStore backups(*f.dm, f.fakes.time);
    RestoreDialog restore(f.context, backups);
    for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&login),
                            static_cast<QWidget*>(&accounts), static_cast<QWidget*>(&settings),
                            static_cast<QWidget*>(&exit), static_cast<QWidget*>(&restore)}) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
            // Skips what Qt builds for itself: the inner parts of combo boxes and item views, and
            // objects with Qt's own "qt_" names, such as the toolbar's extension button.
            if (!control || qobject_cast<QComboBox*>(w->parentWidget()) ||
                qobject_cast<QAbstractItemView*>(w->parentWidget()) // a grid's own parts
                || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            // A name made only of blanks counts as missing.
            EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
                << window->windowTitle().toStdString() << ": " << w->metaObject()->className();
        }
    }
}
