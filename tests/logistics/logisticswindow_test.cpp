/*
 * Drives the logistics window as a user would, once per database engine: page buttons are clicked,
 * text arrives as key events, and storing runs through the navigator. Dialogs and questions are
 * met by queueing a script or an answer in fakes before the action that opens them; the script
 * runs while that action is still under way. Outcomes are then compared in what the boxes and
 * lists show, in the state of the datasets in dm, and in the rows a query finds. Rows added by the
 * helpers are followed by reopen or showAll before a test expects to see them.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "logistics/logisticscommands.h"
#include "logistics/logisticspage.h"
#include "logistics/logisticswindow.h"
#include "logisticsfixture.h"
#include "reports/reportpreview.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbnavigator.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace zlv {
namespace {

using Button = DbNavigator::Button;

// Types text into a box as the keyboard does (QTest's key clicks take Latin-1 only).
void typeInto(QWidget* box, const QString& text) {
    // The key code is irrelevant, as the box inserts the event's text. sendEvent delivers before
    // it returns and takes no ownership, so an event on the stack is enough and the box has dealt
    // with the text when the next statement runs.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
}

class LogisticsWindowTest : public test::LogisticsFixtureOnEngines {
protected:
    // Shows the window without a modal loop, so the test goes on driving it. Being shown matters
    // to the checks with isVisible, which is false for a child of a hidden window.
    std::unique_ptr<LogisticsWindow> open(LogisticsLog opening) {
        auto window = std::make_unique<LogisticsWindow>(context, opening);
        window->show();
        return window;
    }
    // Chooses a print menu entry and returns the title of the report previewed.
    QString printFromMenu(LogisticsWindow& window, int entry) {
        // Stays empty if the entry opens something other than a report preview or a report without
        // text, so the caller's comparison fails instead of crashing here.
        QString title;
        // Queued before the trigger, because the preview opens and closes inside it. The script
        // writes to the local title by reference and so has to run before this method returns.
        fakes.modals.scripts.enqueue([&title](QDialog& dialog) {
            if (auto* preview = qobject_cast<ReportPreview*>(&dialog))
                title = preview->report().pages.value(0).texts().value(0);
            return 0;
        });
        // The entry is a position in the menu: 0 prints the current record, 1 prints all of them.
        window.printButton().menu()->actions().value(entry)->trigger();
        return title;
    }
    // Reads through the list's own model, so the texts come in the order on screen, which for
    // purchases differs from the order in the dataset.
    static QStringList listTexts(DataGrid& list, int column) {
        QStringList texts;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            texts << list.model()->index(row, column).data().toString();
        return texts;
    }
    // For columns edited in a line edit; the category and a memo need their own handling. A failed
    // ASSERT_NE leaves this helper, not the test that called it.
    static void type(LogisticsWindow& window, LogisticsLog log, const char* column,
                     const QString& text) {
        auto* box = qobject_cast<QLineEdit*>(window.page(log).control(QString::fromLatin1(column)));
        ASSERT_NE(box, nullptr) << column;
        typeInto(box, text);
    }
    // The column must belong to a line edit, since the cast's result is used unchecked.
    static QString shown(LogisticsWindow& window, LogisticsLog log, const char* column) {
        return qobject_cast<QLineEdit*>(window.page(log).control(QString::fromLatin1(column)))
            ->text();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, LogisticsWindowTest, test::bothEngines(), test::engineName);

TEST_P(LogisticsWindowTest, EachCommandOpensItsPageAndEverythingFollowsThePageShown) {
    addPurchase(QStringLiteral("P1"), QStringLiteral("粉笔"));
    addRepair(QStringLiteral("R1"), QStringLiteral("空调"));
    reopen(dm.logistics.purchases);
    reopen(dm.logistics.repairs);
    CommandTable commands;
    registerLogisticsCommands(commands, context);
    struct Case {
        QString command;
        LogisticsLog page;
        QString sheet;
        QString list;
    };
    // Each command is paired with the page it must open and the titles of that page's two reports,
    // so a print menu still tied to the other page is noticed.
    const QList<Case> cases = {
        {cmd::logistics, LogisticsLog::Purchases, QStringLiteral("幼儿园采购信息表"),
         QStringLiteral("幼儿园采购信息列表")},
        {cmd::repairs, LogisticsLog::Repairs, QStringLiteral("幼儿园维修信息表"),
         QStringLiteral("幼儿园维修信息列表")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        LogisticsLog opened{};
        QStringList titles;
        // Runs inside commands.run while the window exists, so the window is examined here and
        // just plain values are carried out for the checks below.
        fakes.modals.scripts.enqueue([&](QDialog& dialog) {
            auto& window = static_cast<LogisticsWindow&>(dialog);
            EXPECT_EQ(window.windowTitle(), QStringLiteral("后勤信息管理中心"));
            opened = window.currentLog();
            EXPECT_TRUE(window.pageButton(c.page).isChecked());
            // isVisibleTo asks whether the widget would show if the window did, so the answer
            // holds even when the dialog itself isn't on screen.
            EXPECT_TRUE(window.list(c.page).isVisibleTo(&window));
            EXPECT_TRUE(window.page(c.page).isVisibleTo(&window));
            EXPECT_TRUE(window.navigator(c.page).isVisibleTo(&window));
            // Each call queues a preview script of its own while this script is still running, and
            // uses it up before the next call.
            titles << printFromMenu(window, 0) << printFromMenu(window, 1);
            return 0;
        });
        EXPECT_TRUE(commands.run(c.command, nullptr));
        // An empty queue proves that the window did open; a command that opened nothing would
        // leave its script waiting.
        EXPECT_TRUE(fakes.modals.scripts.isEmpty());
        EXPECT_EQ(opened, c.page);
        EXPECT_EQ(titles, (QStringList{c.sheet, c.list}));
    }

    // switching pages moves the list, the navigator and the print menu along
    auto window = open(LogisticsLog::Purchases);
    // These texts pin down the two positions that printFromMenu relies on.
    EXPECT_EQ(window->printButton().menu()->actions().value(0)->text(),
              QStringLiteral("打印当前记录"));
    EXPECT_EQ(window->printButton().menu()->actions().value(1)->text(),
              QStringLiteral("列印全部记录"));
    window->pageButton(LogisticsLog::Repairs).click();
    EXPECT_EQ(window->currentLog(), LogisticsLog::Repairs);
    EXPECT_FALSE(window->list(LogisticsLog::Purchases).isVisible());
    EXPECT_TRUE(window->list(LogisticsLog::Repairs).isVisible());
    EXPECT_TRUE(window->navigator(LogisticsLog::Repairs).isVisible());
    EXPECT_EQ(printFromMenu(*window, 1), QStringLiteral("幼儿园维修信息列表"));
}

// Repairs go in as R2, then R1, and are expected in that order, which tells an unsorted list from
// one sorted by id. Purchases are expected by the pinyin of their names, descending.
TEST_P(LogisticsWindowTest, ListsShowTheirColumnsPurchasesByNameDescendingAndShowAllReloads) {
    addPurchase(QStringLiteral("P1"), QStringLiteral("彩纸"));
    addPurchase(QStringLiteral("P2"), QStringLiteral("剪刀"));
    addPurchase(QStringLiteral("P3"), QStringLiteral("胶水"));
    addRepair(QStringLiteral("R2"), QStringLiteral("灯"));
    addRepair(QStringLiteral("R1"), QStringLiteral("门"));
    reopen(dm.logistics.purchases);
    reopen(dm.logistics.repairs);
    auto window = open(LogisticsLog::Purchases);
    DataGrid& purchases = window->list(LogisticsLog::Purchases);
    DataGrid& repairs = window->list(LogisticsLog::Repairs);
    const auto headings = [](DataGrid& list) {
        return QStringList{list.model()->headerData(0, Qt::Horizontal).toString(),
                           list.model()->headerData(1, Qt::Horizontal).toString()};
    };
    EXPECT_EQ(headings(purchases), (QStringList{"采购编号", "物品名"}));
    EXPECT_EQ(headings(repairs), (QStringList{"维修编号", "物品名"}));
    const QStringList descending{"胶水", "剪刀", "彩纸"}; // by pinyin: jiao, jian, cai
    EXPECT_EQ(listTexts(purchases, 1), descending);
    EXPECT_EQ(listTexts(repairs, 0), (QStringList{"R2", "R1"}));

    // Added behind the open window without reopen, so showAll alone has to bring them in.
    addPurchase(QStringLiteral("P4"), QStringLiteral("画笔"));
    addRepair(QStringLiteral("R3"), QStringLiteral("窗"));
    window->showAll();
    // 画笔 (hua) was added last but belongs between jian and cai, so the reload has to sort again
    // and not just append. R3 does go to the end, as repairs aren't sorted.
    EXPECT_EQ(listTexts(purchases, 1), (QStringList{"胶水", "剪刀", "画笔", "彩纸"}));
    EXPECT_EQ(listTexts(repairs, 0), (QStringList{"R2", "R1", "R3"}));
}

// The purchase list is shown by name, descending, while the log keeps the order of its
// statement, which the navigator and "列印全部记录" follow.
TEST_P(LogisticsWindowTest, ThePurchaseListIsOrderedByNameAndTheNavigatorAndListReportAreNot) {
    // no purchase is shown at its row in the log
    addPurchase(QStringLiteral("P1"), QStringLiteral("剪刀"));
    // Log rows 0, 1, 2 hold P1, P2, P3, while the list shows P3, P1, P2. Since each purchase has a
    // different row in the two orders, code that takes a list row for a log row lands on the wrong
    // record.
    addPurchase(QStringLiteral("P2"), QStringLiteral("彩纸"));
    addPurchase(QStringLiteral("P3"), QStringLiteral("胶水"));
    reopen(dm.logistics.purchases);
    auto window = open(LogisticsLog::Purchases);
    DataGrid& list = window->list(LogisticsLog::Purchases);
    EXPECT_EQ(listTexts(list, 0),
              (QStringList{"P3", "P1", "P2"})); // 胶水 jiao, 剪刀 jian, 彩纸 cai
    Dataset& purchases = *dm.logistics.purchases;
    QStringList stored;
    for (int row = 0; row < purchases.recordCount(); ++row)
        stored << purchases.valueAt(row, QStringLiteral("id")).toString();
    EXPECT_EQ(stored, (QStringList{"P1", "P2", "P3"}));

    DbNavigator& navigator = window->navigator(LogisticsLog::Purchases);
    // First means the first record of the log, P1, which stands at list row 1. A navigator that
    // followed the list would land on P3.
    navigator.run(Button::First);
    EXPECT_EQ(purchases.value(QStringLiteral("id")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(list.currentIndex().row(), 1);
    // From P1 the log leads to P2, at list row 2; the selection has to be translated again after
    // each move.
    navigator.run(Button::Next);
    EXPECT_EQ(purchases.value(QStringLiteral("id")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(list.currentIndex().row(), 2);
    // The opposite direction: list row 0 must lead to P3, the log's row 2, and not to P1 at the
    // log's row 0.
    list.setCurrentIndex(list.model()->index(0, 0)); // a click on the first row shown
    EXPECT_EQ(purchases.value(QStringLiteral("id")).toString(), QStringLiteral("P3"));
    EXPECT_EQ(shown(*window, LogisticsLog::Purchases, "id"), QStringLiteral("P3"));

    QStringList printed;
    fakes.modals.scripts.enqueue([&printed](QDialog& dialog) {
        if (auto* preview = qobject_cast<ReportPreview*>(&dialog))
            printed = preview->report().pages.value(0).texts();
        return 0;
    });
    window->printAllRecords();
    // The pattern keeps just the ids out of the page's texts, dropping title, headings and names,
    // and filter preserves their order, so this compares the order of printing.
    EXPECT_EQ(printed.filter(QRegularExpression(QStringLiteral("^P\\d$"))),
              (QStringList{"P1", "P2", "P3"}));
}

// The two logs differ on purpose when the name is missing: the purchase stays in Insert with its
// input, ready to be completed, while the repair falls back to Browse and its input is gone.
TEST_P(LogisticsWindowTest, StoringWithoutNameKeepsAPurchaseAndDropsARepair) {
    auto window = open(LogisticsLog::Purchases);
    DbNavigator& buyNavigator = window->navigator(LogisticsLog::Purchases);
    buyNavigator.run(Button::Insert);
    type(*window, LogisticsLog::Purchases, "id", QStringLiteral("P1"));
    type(*window, LogisticsLog::Purchases, "fashion", QStringLiteral("得力"));
    buyNavigator.run(Button::Post);
    // Compared as a whole list, so a second message would fail the test too.
    EXPECT_EQ(fakes.messages.texts(), QStringList{"用户你好：\r\r必填信息不能为空！"});
    EXPECT_EQ(fakes.messages.shown.value(0).owner, window.get());
    EXPECT_EQ(dm.logistics.purchases->state(), Dataset::State::Insert);
    EXPECT_EQ(shown(*window, LogisticsLog::Purchases, "id"), QStringLiteral("P1"));
    EXPECT_EQ(shown(*window, LogisticsLog::Purchases, "fashion"), QStringLiteral("得力"));
    // The same record is still being inserted, so supplying the name is enough for the second Post
    // to succeed.
    type(*window, LogisticsLog::Purchases, "bname", QStringLiteral("订书机"));
    buyNavigator.run(Button::Post);
    // A row comes back as one string with its columns joined by a bar.
    EXPECT_EQ(rows(QStringLiteral("select id, bname, fashion from buy")),
              QStringList{"P1|订书机|得力"});

    // Without this the purchase's message would still be in the list, and the repair's check
    // expects exactly one.
    fakes.messages.shown.clear();
    window->pageButton(LogisticsLog::Repairs).click();
    DbNavigator& repairNavigator = window->navigator(LogisticsLog::Repairs);
    repairNavigator.run(Button::Insert);
    type(*window, LogisticsLog::Repairs, "id", QStringLiteral("R1"));
    repairNavigator.run(Button::Post);
    EXPECT_EQ(fakes.messages.texts(), QStringList{"用户你好：\r\r必填信息不能为空！"});
    EXPECT_EQ(dm.logistics.repairs->state(), Dataset::State::Browse);
    EXPECT_EQ(dm.logistics.repairs->recordCount(), 0);
    EXPECT_EQ(shown(*window, LogisticsLog::Repairs, "id"), QString());
    // Asks the table as well, since an empty dataset alone doesn't prove that nothing was stored.
    EXPECT_TRUE(rows(QStringLiteral("select id from repair")).isEmpty());
}

TEST_P(LogisticsWindowTest, OtherUsersBrowseAndPrintButChangeNothing) {
    // Set before the window opens, so that it is built for a user without the administrator's
    // rights.
    session.isAdmin = false;
    addPurchase(QStringLiteral("P1"), QStringLiteral("粉笔"));
    addRepair(QStringLiteral("R1"), QStringLiteral("空调"));
    reopen(dm.logistics.purchases);
    reopen(dm.logistics.repairs);
    auto window = open(LogisticsLog::Purchases);
    for (LogisticsLog log : {LogisticsLog::Purchases, LogisticsLog::Repairs}) {
        // A disabled group disables the boxes inside it, so checking the groups covers the inputs
        // they hold.
        for (QGroupBox* group : window->page(log).groups())
            EXPECT_FALSE(group->isEnabled()) << group->title().toStdString();
        EXPECT_FALSE(window->navigator(log).isEnabled());
        EXPECT_TRUE(window->list(log).isEnabled());
        EXPECT_TRUE(window->pageButton(log).isEnabled());
        // no change through the list either
        DataGrid& list = window->list(log);
        // The list stays enabled for browsing, which leaves it to the view's triggers and the
        // model's flags to prevent editing; both are checked.
        EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(list.model()->flags(list.model()->index(0, 1)) & Qt::ItemIsEditable);
    }
    EXPECT_TRUE(window->printButton().isEnabled());
    EXPECT_EQ(printFromMenu(*window, 0), QStringLiteral("幼儿园采购信息表"));
    window->showAll();
    EXPECT_EQ(dm.logistics.purchases->recordCount(), 1);
}

TEST_P(LogisticsWindowTest, CategoryBoxOpensOnEntryOffersFourEntriesAndKeepsTypedText) {
    auto window = open(LogisticsLog::Repairs);
    auto* box = qobject_cast<DbComboBox*>(window->page(LogisticsLog::Repairs).control("rsorts"));
    ASSERT_NE(box, nullptr);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    EXPECT_EQ(entries, (QStringList{"食品", "学习用品", "硬件设施", "其他"}));
    // entering the box opens its list; the list closing gives the focus back without reopening
    window->activateWindow();
    // Focus reaches a box only in an active window, so the popup check below would mean nothing
    // without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    box->setFocus(Qt::TabFocusReason);
    // Polls, because the popup may come up some events after the focus arrives.
    QTRY_VERIFY(box->view()->isVisible());
    box->hidePopup();
    // Gives a popup wrongly reopened by the returning focus the chance to appear before the check.
    QApplication::processEvents();
    EXPECT_FALSE(box->view()->isVisible());

    // The log has no repair yet, so a record must be started before typed text has anywhere to go.
    window->navigator(LogisticsLog::Repairs).run(Button::Insert);
    typeInto(box->lineEdit(), QStringLiteral("玩具"));
    // 玩具 isn't among the four entries, and it reaches the dataset before any Post.
    EXPECT_EQ(dm.logistics.repairs->text(QStringLiteral("rsorts")), QStringLiteral("玩具"));
}

// A character outside the basic plane takes two code units: where the declared length ends in
// the middle of one, the box keeps the text before it rather than half a character.
TEST_P(LogisticsWindowTest, BoxesNeverKeepHalfACharacterAtTheDeclaredLength) {
    auto window = open(LogisticsLog::Repairs);
    window->navigator(LogisticsLog::Repairs).run(Button::Insert);
    LogisticsPage& page = window->page(LogisticsLog::Repairs);
    const QString face = QStringLiteral("😀");
    struct Case {
        const char* column;
        int length;
    };
    for (const Case& c : {Case{"rname", 40}, Case{"remark", 100}}) {
        SCOPED_TRACE(c.column);
        QWidget* box = page.control(QString::fromLatin1(c.column));
        auto* memo = qobject_cast<QPlainTextEdit*>(box);
        // For rname this sends 39 filler characters and two faces, 39 + 4 = 43 code units. A plain
        // cut at 40 would keep half of the first face, so 39 must remain; remark likewise keeps
        // 99. A key event that a memo's viewport doesn't accept passes on to the memo.
        typeInto(memo ? memo->viewport() : box, QString(c.length - 1, QChar(u'修')) + face + face);
        const QString kept(c.length - 1, QChar(u'修'));
        EXPECT_EQ(dm.logistics.repairs->text(QString::fromLatin1(c.column)), kept);
        EXPECT_EQ(memo ? memo->toPlainText() : qobject_cast<QLineEdit*>(box)->text(), kept);
    }
    typeInto(page.control(QStringLiteral("id")), QStringLiteral("R1"));
    window->navigator(LogisticsLog::Repairs).run(Button::Post);
    // Lengths are taken by the database itself, so half a character that slipped into storage
    // would show up here as well.
    EXPECT_EQ(rows(QStringLiteral("select length(rname), length(remark) from repair")),
              QStringList{"39|99"});
}

TEST_P(LogisticsWindowTest, ClosingAsksBeforeAnUnstoredChangeGoes) {
    addPurchase(QStringLiteral("P1"), QStringLiteral("粉笔"));
    reopen(dm.logistics.purchases);
    // The dataset outlives each window, so both passes work on the same record and each must leave
    // it unchanged.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::No}) {
        auto window = open(LogisticsLog::Purchases);
        type(*window, LogisticsLog::Purchases, "bname", QStringLiteral("盒"));
        // Queued first, because the question is asked and answered inside reject.
        fakes.messages.answers.enqueue(answer);
        window->reject();
        // Messages pile up over the two passes, hence the last one.
        EXPECT_EQ(fakes.messages.texts().last(), QStringLiteral("是否保存修改？"));
        // 取消 keeps the window and the input; 否 lets the change go
        EXPECT_EQ(dm.logistics.purchases->state(),
                  answer == QMessageBox::Cancel ? Dataset::State::Edit : Dataset::State::Browse);
        // After 取消 the record is still in Edit; dropping the change here lets the second pass
        // start from a stored record.
        dm.logistics.purchases->cancel();
        EXPECT_EQ(rows(QStringLiteral("select bname from buy")), QStringList{"粉笔"});
    }
}

} // namespace
} // namespace zlv
