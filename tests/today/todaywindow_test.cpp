/*
 * Drives the day's window, the start panel and the student picker through their widgets, and
 * compares the texts they show with what the inserted rows imply. SetUp gives every test three
 * children in two classes, swipes for two of them and one swipe of a card that no child holds.
 * Modal dialogs are answered by queued scripts and questions by queued answers, so both must be in
 * place before the click or command that leads to them. The tests run on each engine that the
 * suite is instantiated with.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "shell/mainwindow.h"
#include "support/typing.h"
#include "terminals/terminalscommands.h"
#include "terminals/terminalwindow.h"
#include "today/presencechart.h"
#include "today/presencepage.h"
#include "today/studentpicker.h"
#include "today/todaycommands.h"
#include "today/todaypanel.h"
#include "today/todaywindow.h"
#include "today/unknowncardspage.h"
#include "todayfixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace zlv {
namespace {

class TodayWindowTest : public test::TodayFixtureOnEngines {
protected:
    void SetUp() override {
        test::TodayFixtureOnEngines::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the rows would be added to a database that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected lists show 小1班 before 大1班. That agrees with the class numbers C01 and C02,
        // not with the code points of the names, which would put 大 first.
        addClass(QStringLiteral("C01"), QStringLiteral("小1班"));
        addClass(QStringLiteral("C02"), QStringLiteral("大1班"));
        addChild(QStringLiteral("1"), QStringLiteral("王一"), QStringLiteral("100001"),
                 QStringLiteral("大1班"));
        addChild(QStringLiteral("2"), QStringLiteral("李二"), QStringLiteral("100002"),
                 QStringLiteral("小1班"));
        addChild(QStringLiteral("3"), QStringLiteral("赵三"), QStringLiteral("100003"),
                 QStringLiteral("小1班"));
        // One swipe makes a child present, a later second one picked up: 王一 is here, 赵三 left at
        // 15:10, and 李二 has not come because card 100002 has no swipe. Nobody holds 555555.
        swipe(QStringLiteral("100001"), at(7, 40));
        swipe(QStringLiteral("100003"), at(7, 45));
        swipe(QStringLiteral("100003"), at(15, 10));
        swipe(QStringLiteral("555555"), at(8, 5), QStringLiteral("02"));
    }

    // The people the page lists: group rows and their children's names.
    static QStringList listed(const PresencePage& page) {
        // A group gives its heading, a child its name, time and state, as in "王一 07:40:00 在园". The
        // tree's order is kept, so the comparisons check the order too. Hidden items are not
        // skipped: a filter has to take them out of the tree to pass.
        QStringList out;
        const QTreeWidget* tree = page.people();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* group = tree->topLevelItem(i);
            out << group->text(0);
            for (int c = 0; c < group->childCount(); ++c)
                out << group->child(c)->text(0) + u' ' + group->child(c)->text(3) + u' ' +
                           group->child(c)->text(4);
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, TodayWindowTest, test::bothEngines(), test::engineName);

TEST_P(TodayWindowTest, ListsWhoIsStillHerePerClassWithTheCounts) {
    TodayWindow window(context);
    const PresencePage& children = window.childrenPage();
    // The filter for children still here is on from the start. 小1班 is missing altogether, because
    // its one arrival has been picked up.
    EXPECT_EQ(listed(children),
              (QStringList{QStringLiteral("大1班（1 人）"), QStringLiteral("王一 07:40:00 在园")}));
    EXPECT_EQ(children.counts()->rowCount(), 3); // two classes and the total
    EXPECT_EQ(children.counts()->item(2, 0)->text(), QStringLiteral("合计"));
    // The total does not follow the filter: 2 children came, 1 of them has left and 1 is here.
    EXPECT_EQ(children.counts()->item(2, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(children.counts()->item(2, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(children.counts()->item(2, 3)->text(), QStringLiteral("1"));
    EXPECT_EQ(children.chart()->counts().size(), 2);

    // Without the filter 赵三 appears with the latest swipe, 15:10, not the arrival at 07:45. 李二 has
    // no swipe and stays out of both lists.
    children.onlyHere()->setChecked(false);
    EXPECT_EQ(listed(children),
              (QStringList{QStringLiteral("小1班（1 人）"), QStringLiteral("赵三 15:10:00 已接走"),
                           QStringLiteral("大1班（1 人）"), QStringLiteral("王一 07:40:00 在园")}));

    const QTableWidget* unknown = window.unknownCardsPage().list();
    // Fatal, because item() returns null for a row that does not exist and the lines below follow
    // that pointer.
    ASSERT_EQ(unknown->rowCount(), 1);
    EXPECT_EQ(unknown->item(0, 0)->text(), QStringLiteral("555555"));
    EXPECT_EQ(unknown->item(0, 1)->text(), QStringLiteral("02"));
    EXPECT_EQ(unknown->item(0, 4)->text(), QStringLiteral("1"));
}

TEST_P(TodayWindowTest, AnUnknownCardIsGivenToAChildWhoseSwipesThenCount) {
    TodayWindow window(context);
    window.showPage(TodayWindow::Page::UnknownCards);
    UnknownCardsPage& page = window.unknownCardsPage();
    EXPECT_FALSE(page.assignButton()->isEnabled());
    page.list()->selectRow(0);
    ASSERT_TRUE(page.assignButton()->isEnabled());

    // The script plays the user in the picker that the click below opens. Casting to a reference
    // throws if some other dialog turns up.
    fakes.modals.scripts.enqueue([](QDialog& dialog) {
        auto& picker = dynamic_cast<StudentPicker&>(dialog);
        picker.filter()->setText(QStringLiteral("李"));
        // Filtered rows are hidden but still counted by rowCount(), so the row left visible has to
        // be searched for.
        for (int row = 0; row < picker.list()->rowCount(); ++row)
            if (!picker.list()->isRowHidden(row))
                picker.list()->selectRow(row);
        return int(QDialog::Accepted);
    });
    fakes.messages.answers.enqueue(QMessageBox::Yes); // the child's old card is given up
    page.assignButton()->click();

    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_TRUE(fakes.messages.shown[0].text.contains(QStringLiteral("100002")));
    EXPECT_EQ(rows(QStringLiteral("select per_card from student where stuid = '2'")),
              QStringList{QStringLiteral("555555")});
    EXPECT_EQ(page.list()->rowCount(), 0);
    EXPECT_EQ(window.statusText(), QStringLiteral("接送卡 555555 已分配给 李二（2）"));
    // The 08:05 swipe was stored before 李二 got the card. It counts now because swipes belong to
    // whoever holds the card number, and the page shows it without a refresh by the test.
    EXPECT_EQ(listed(window.childrenPage()),
              (QStringList{QStringLiteral("小1班（1 人）"), QStringLiteral("李二 08:05:00 在园"),
                           QStringLiteral("大1班（1 人）"), QStringLiteral("王一 07:40:00 在园")}));
}

TEST_P(TodayWindowTest, ThePickersFilterTakesNoTextBeyondTheSearchLimit) {
    StudentPicker picker(dm.database(), QStringLiteral("555555"));
    picker.filter()->setText(QStringLiteral("李"));
    test::forgetNotice();
    // One character is already there, so 200 more would make 201, one above the limit. The paste
    // is refused as a whole, not cut to fit.
    test::pasteInto(picker.filter(), QString(200, u'二'));
    EXPECT_EQ(picker.filter()->text(), QStringLiteral("李"));
    EXPECT_EQ(test::noticeShown(), QStringLiteral("查询内容太长，最多 200 个字"));
}

TEST_P(TodayWindowTest, OnlyAdministratorsGiveCards) {
    // The row below is selected, so the missing right alone accounts for the disabled button.
    session.isAdmin = false;
    TodayWindow window(context);
    window.unknownCardsPage().list()->selectRow(0);
    EXPECT_FALSE(window.unknownCardsPage().assignButton()->isEnabled());
}

TEST_P(TodayWindowTest, TerminalReadsRefreshThePanelAndTheDaysWindow) {
    CommandTable commands;
    registerTerminalsCommands(commands, context);
    registerTodayCommands(commands, context);
    ASSERT_EQ(commands.startPanels().size(), 1);
    // The panel is created without a parent, so this pointer owns it. It stays alive while the
    // command runs, which lets the last check see whether it was refreshed.
    std::unique_ptr<QWidget> panelWidget(commands.startPanels().first()(nullptr));
    auto* panel = qobject_cast<TodayPanel*>(panelWidget.get());
    ASSERT_NE(panel, nullptr);
    panel->refresh();
    EXPECT_EQ(panel->childrenLabel()->text(), QStringLiteral("幼儿：已到 2，已接走 1，在园 1"));
    EXPECT_EQ(panel->unknownCardsLabel()->text(), QStringLiteral("近七天未登记卡：1 张"));

    bool ran = false;
    // This runs inside commands.run(), while the pick-up window is open. An early return leaves
    // ran false, so the test cannot pass without reaching the end of the script.
    fakes.modals.scripts.enqueue([&](QDialog& dialog) {
        auto& terminal = dynamic_cast<TerminalWindow&>(dialog);
        QPushButton* button = nullptr;
        for (QPushButton* b : terminal.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("今日概况"))
                button = b;
        // ASSERT_ macros return without a value and do not compile in a lambda that returns int,
        // hence the expectation followed by a return.
        EXPECT_NE(button, nullptr);
        if (!button)
            return 0;
        button->click();
        auto* today = terminal.findChild<TodayWindow*>();
        EXPECT_NE(today, nullptr);
        if (!today)
            return 0;
        EXPECT_TRUE(today->isVisible()); // beside the pick-up window, not blocking it
        swipe(QStringLiteral("100001"), at(16, 0));
        swipe(QStringLiteral("100002"), at(16, 1));
        // The rows above went straight into the table, so this signal is what tells the windows
        // about them. 王一 now has a second swipe and drops out of the list; 李二 has a first one and
        // comes in.
        Q_EMIT terminal.operations().readFinished();
        EXPECT_EQ(
            listed(today->childrenPage()),
            (QStringList{QStringLiteral("小1班（1 人）"), QStringLiteral("李二 16:01:00 在园")}));
        ran = true;
        return 0;
    });
    ASSERT_TRUE(commands.run(cmd::pickUp, nullptr));
    EXPECT_TRUE(ran);
    // The test has not called refresh() again. 李二 makes the third arrival, and 王一 joins 赵三 among
    // those picked up.
    EXPECT_EQ(panel->childrenLabel()->text(), QStringLiteral("幼儿：已到 3，已接走 2，在园 1"));
}

TEST_P(TodayWindowTest, ThePanelTurnsToTheNewDayByItself) {
    TodayPanel panel(context);
    panel.show();
    EXPECT_EQ(panel.childrenLabel()->text(), QStringLiteral("幼儿：已到 2，已接走 1，在园 1"));
    // One minute past midnight on 19 March. No swipe carries that date, so the three counts fall
    // to 0.
    fakes.time.fixedNow = at(0, 1, 0, 1);
    panel.followTheClock();
    EXPECT_EQ(panel.dateLabel()->text(), QStringLiteral("2026-03-19"));
    EXPECT_EQ(panel.childrenLabel()->text(), QStringLiteral("幼儿：已到 0，已接走 0，在园 0"));
}

TEST_P(TodayWindowTest, ThePanelStandsInTheMainWindowsStartArea) {
    CommandTable commands;
    registerTodayCommands(commands, context);
    MainWindow window(context, commands);
    EXPECT_NE(window.findChild<TodayPanel*>(), nullptr);
}

TEST_P(TodayWindowTest, EveryControlHasAName) {
    TodayWindow window(context);
    TodayPanel panel(context);
    StudentPicker picker(dm.database(), QStringLiteral("555555"));
    for (QWidget* top : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&panel),
                         static_cast<QWidget*>(&picker)}) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<PresenceChart*>(w);
            // Header views and the corner button of a table are children of an item view and are
            // passed over, as are the inner widgets that Qt names with qt_ itself.
            if (!control || qobject_cast<QAbstractItemView*>(w->parentWidget()) ||
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
                << top->windowTitle().toStdString() << ": " << w->metaObject()->className();
        }
    }
}

} // namespace
} // namespace zlv
