#include "affairs/persondialog.h"
#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "commands.h"
#include "comments/phraselisteditor.h"
#include "comments/teachingtrackingdialog.h"
#include "fees/feewindow.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "shell/exitchoicedialog.h"
#include "shell/firststartdialog.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/navigation.h"
#include "shell/startup.h"
#include "store/datamodule.h"
#include "students/studentlistreport.h"
#include "support/fakeservices.h"
#include "support/temphome.h"
#include "today/studentpicker.h"
#include "today/todaywindow.h"
#include "widgets/datagrid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// The office's screen: 1366×768. A window's inside has that less a desktop panel of 40 pixels
// and a title bar of 30.
const QSize kScreen(1366, 768);
const QSize kUsable(1366, 768 - 40 - 30);

// Whether a button can be reached: inside the window, not scrolled away in a list or a tab bar
// (those are reached by scrolling).
bool reachedByScrolling(const QAbstractButton* button) {
    for (const QWidget* w = button->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w))
            return true;
    return false;
}

// The window as it opens on the office's screen: on the screen, its inside no larger than the
// room a panel and a title bar leave, every button inside it.
void expectFitsTheScreen(QWidget& window) {
    SCOPED_TRACE(window.windowTitle().toStdString());
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.screen()->geometry().contains(window.frameGeometry()))
        << "opens off the screen";
    if (!window.isMaximized()) {
        EXPECT_LE(window.width(), kUsable.width());
        EXPECT_LE(window.height(), kUsable.height());
    }
    // a window manager gives it no more than that room
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), kUsable.width());
    EXPECT_LE(least.height(), kUsable.height());
    // and it opens large enough for what its layout holds: nothing is cut off
    EXPECT_GE(window.width(), least.width());
    EXPECT_GE(window.height(), least.height());
    if (!window.isMaximized())
        window.resize(window.size().boundedTo(kUsable));
    QApplication::processEvents();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() != &window || !button->isVisibleTo(&window) ||
            reachedByScrolling(button))
            continue;
        const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(place))
            << "button \"" << button->text().toStdString() << "\" at " << place.x() << ","
            << place.y() << " " << place.width() << "x" << place.height() << " outside "
            << window.width() << "x" << window.height();
    }
    // a list of a few columns shows them all; a wide one (the query centre's) scrolls
    for (const DataGrid* grid : window.findChildren<DataGrid*>()) {
        const int columns = grid->horizontalHeader()->length();
        if (grid->isVisibleTo(&window) && columns <= kScreen.width() * 2 / 3) {
            EXPECT_LE(columns, grid->viewport()->width()) << grid->accessibleName().toStdString();
        }
    }
    window.hide();
}

struct WindowSizesTest : ::testing::Test {
    WindowSizesTest() {
        QFile::copy(QStringLiteral(ZLV_PROGRAM_SOURCE_DIR "/htm/zv.htm"),
                    home.path(QStringLiteral("htm/zv.htm")));
        startDataModule(dm, context.services);
        session.isAdmin = true;
        attachRules(dm, fakes.messages);
        registerCommands(commands, context);
    }

    // Each window the script is given is checked, then closed.
    void checkWindowsOpened(int atMost) {
        fakes.modals.scripts.clear();
        for (int i = 0; i < atMost; ++i)
            fakes.modals.scripts.enqueue([this](QDialog& dialog) {
                checked << dialog.windowTitle();
                expectFitsTheScreen(dialog);
                return int(QDialog::Rejected);
            });
    }

    test::TempHome home;
    test::FakeServices fakes;
    DataModule dm{home.folder()};
    Session session;
    AppContext context{dm, fakes.services(), session};
    CommandTable commands;
    QStringList checked;
};

TEST_F(WindowSizesTest, TheScreenIsTheOfficesOne) {
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

TEST_F(WindowSizesTest, MainWindowOpensOnTheWholeScreenWithOrWithoutAWindowManager) {
    MainWindow main(context, commands);
    ASSERT_TRUE(main.isReady());
    // where no window manager maximises it, it already covers the work area
    EXPECT_EQ(main.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    main.showMaximized();
    expectFitsTheScreen(main);
}

TEST_F(WindowSizesTest, EveryWindowACommandOpensFits) {
    MainWindow main(context, commands);
    const QStringList skipped{cmd::help, cmd::relogon, cmd::backup};
    for (const QString& name :
         navigationCommands() + QStringList{cmd::studentTracking, cmd::repairs, cmd::nationList,
                                            cmd::classDutyList, cmd::staffDutyList, cmd::internet,
                                            cmd::mail, cmd::restore}) {
        if (skipped.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        checkWindowsOpened(1);
        const qsizetype before = checked.size();
        main.runCommand(name);
        EXPECT_EQ(checked.size(), before + 1) << "no window opened";
    }
    fakes.modals.scripts.clear();
}

TEST_F(WindowSizesTest, DialogsOpenedFromOtherWindowsFit) {
    LoginDialog login(context);
    expectFitsTheScreen(login);
    FirstStartDialog firstStart;
    expectFitsTheScreen(firstStart);
    ExitChoiceDialog exitChoice;
    expectFitsTheScreen(exitChoice);
    TodayWindow today(context);
    expectFitsTheScreen(today);
    StudentPicker picker(dm.database(), QStringLiteral("0001234567"));
    expectFitsTheScreen(picker);
    TeachingTrackingDialog tracking(context);
    expectFitsTheScreen(tracking);
    PersonDialog contact(context);
    expectFitsTheScreen(contact);
    FeeWindow fees(context);
    expectFitsTheScreen(fees);
    for (const auto kind :
         {PhraseListEditor::Kind::NativePlaces, PhraseListEditor::Kind::Addresses}) {
        PhraseListEditor phrases(context, kind);
        expectFitsTheScreen(phrases);
    }

    // the preview opens maximised: its tool row must fit across the screen
    checkWindowsOpened(1);
    ASSERT_TRUE(dm.students.records->isActive() || dm.students.records->open());
    showReportPreview(context.services, nullptr,
                      prepareReport(studentListReport(), dm.students.records, QDate(2026, 12, 15)));
    EXPECT_EQ(checked, QStringList(QStringLiteral("报表预览")));
    fakes.modals.scripts.clear();
}

} // namespace

int main(int argc, char** argv) {
    // the offscreen platform with the office's screen and window frames
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"windowFrameMargins": true, "screens": [{"name": "office", "x": 0, "y": 0,
                       "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
                       "dpr": 1}]})") < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
