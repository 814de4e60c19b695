/*
 * Tests the notices window on both database engines, with three stored notices and a fixed today.
 * The window, its list and its edit boxes all work on one shared dataset, dm.affairs.notices, so a
 * search or an edit made in a window is visible there as well. The list sorts newest first by
 * itself while the dataset keeps the order of its statement, which means that a row number in one
 * is not a row number in the other. The tests therefore read the list for what the user sees, and
 * the dataset or the table for what is stored. The last test repeats the main actions for a user
 * who is not an administrator.
 */
#include "affairs/noticeswindow.h"
#include "affairsfixture.h"
#include "reports/reportpreview.h"
#include "support/controls.h"
#include "support/typing.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zlv;
using zlv::test::AffairsTestOnEngines;
using zlv::test::control;

namespace {

// The three notices are added out of date order (3 November, 24 December, 1 December), so a list
// that merely followed insertion would fail the check for newest first.
class NoticesWindowTest : public AffairsTestOnEngines {
protected:
    void SetUp() override {
        AffairsTestOnEngines::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // has to stop by itself before it touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        addNotice(QStringLiteral("2026-11-03"), QStringLiteral("日常工作"),
                  QStringLiteral("家长会"), QStringLiteral("周五下午三点"));
        addNotice(QStringLiteral("2026-12-24"), QStringLiteral("重大事情"),
                  QStringLiteral("圣诞活动"));
        addNotice(QStringLiteral("2026-12-01"), QStringLiteral("私人事务"), QStringLiteral("体检"));
    }
    // The topics as the window's list shows them (its own order: the dataset keeps the
    // statement's).
    static QStringList topics(const NoticesWindow& window) {
        QStringList shown;
        const QAbstractItemModel* list = control<DataGrid>(window, u"通知列表")->model();
        // Column 2 of the list holds the topic. Reading through the view's own model gives the
        // rows in the order on screen.
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->index(row, 2).data().toString();
        return shown;
    }
    // Picks the search field: 0 is the date, 1 the category, 2 the topic. Setting the index from
    // code does not emit activated, which Qt keeps for choices made by the user, so the signal is
    // sent by hand.
    static void choose(NoticesWindow& window, int field) {
        control<QComboBox>(window, u"查询条件")->setCurrentIndex(field);
        Q_EMIT control<QComboBox>(window, u"查询条件")->activated(field);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, NoticesWindowTest, zlv::test::bothEngines(),
                         zlv::test::engineName);

TEST_P(NoticesWindowTest, ListsNewestFirstAndSearchesAsTheUserTypes) {
    NoticesWindow window(context);
    window.show();
    EXPECT_EQ(topics(window), (QStringList{"圣诞活动", "体检", "家长会"}));
    // The search box stays disabled until a field has been chosen.
    EXPECT_FALSE(control<QLineEdit>(window, u"查询内容")->isEnabled());

    choose(window, 2); // topic
    EXPECT_TRUE(control<QLineEdit>(window, u"查询内容")->isEnabled());
    QTest::keyClicks(control<QLineEdit>(window, u"查询内容"),
                     QStringLiteral("zz")); // one search per keystroke
    EXPECT_TRUE(topics(window).isEmpty());
    control<QLineEdit>(window, u"查询内容")->clear(); // every notice that has a topic, again
    EXPECT_EQ(topics(window), (QStringList{"圣诞活动", "体检", "家长会"}));

    choose(window, 0); // date: the box is cleared, all notices shown
    EXPECT_TRUE(control<QLineEdit>(window, u"查询内容")->text().isEmpty());
    // The date is searched as text, so "-12-" finds 2026-12-24 and 2026-12-01 but not 2026-11-03.
    control<QLineEdit>(window, u"查询内容")->setText(QStringLiteral("-12-"));
    EXPECT_EQ(topics(window), (QStringList{"圣诞活动", "体检"}));
    // The typed text reaches the statement as a bound parameter with a wildcard on either side,
    // not as part of the SQL.
    EXPECT_EQ(dm.affairs.notices->parameters(), QVariantList{QStringLiteral("%-12-%")});

    // a notice added while a search is in force is stored and shows when it matches
    window.addNotice();
    type(control<DbEdit>(window, u"主题"), QStringLiteral("新年"));
    window.storeNotice();
    // The new notice is dated today, 2026-12-15. "-12-1" matches that date and neither 2026-12-24
    // nor 2026-12-01, so the new notice stands alone.
    control<QLineEdit>(window, u"查询内容")->setText(QStringLiteral("-12-1"));
    EXPECT_EQ(topics(window), (QStringList{"新年"}));

    // the next window starts with every notice again
    NoticesWindow next(context);
    // Both windows share the dataset, and the first one is still open with its search. Opening the
    // second must lift that search; the new notice of the 15th then sorts between the 24th and the
    // 1st.
    EXPECT_EQ(topics(next), (QStringList{"圣诞活动", "新年", "体检", "家长会"}));
    // the notices themselves stay in the order of their statement
    EXPECT_EQ(column(*dm.affairs.notices, QStringLiteral("caption")),
              (QStringList{"家长会", "圣诞活动", "体检", "新年"}));
}

// The list follows every keystroke, so a text too long to search for is refused as it comes in
// and the list stays as the last search left it.
TEST_P(NoticesWindowTest, ASearchTextBeyondTheLimitIsRefusedWhereItIsTyped) {
    NoticesWindow window(context);
    window.show();
    choose(window, 2); // topic
    test::commitText(control<QLineEdit>(window, u"查询内容"), QStringLiteral("体"));
    test::forgetNotice();
    // One character is already in the box, so 200 more would make 201. The whole paste is refused,
    // not cut to fit, and the list still shows the result for the single character.
    test::pasteInto(control<QLineEdit>(window, u"查询内容"), QString(200, u'检'));
    EXPECT_EQ(control<QLineEdit>(window, u"查询内容")->text(), QStringLiteral("体"));
    EXPECT_EQ(test::noticeShown(), QStringLiteral("查询内容太长，最多 200 个字"));
    EXPECT_EQ(topics(window), QStringList{QStringLiteral("体检")});

    test::forgetNotice();
    test::pasteInto(control<QLineEdit>(window, u"查询内容"),
                    QString(199, u'检')); // 200 in all: searched
    EXPECT_EQ(test::noticeShown(), QString());
    // The longest text allowed, 1 + 199 characters, really runs as a search: the dataset is still
    // open and simply has no match.
    EXPECT_TRUE(dm.affairs.notices->isActive());
    EXPECT_TRUE(topics(window).isEmpty());
    // The refusal appears as a notice beside the typing and not as a message box, which would
    // interrupt it.
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_P(NoticesWindowTest, NewNoticeIsDatedTodayWithAnEmptyCategoryAndStores) {
    NoticesWindow window(context);
    window.show();
    window.addNotice();
    Dataset& notices = *dm.affairs.notices;
    EXPECT_EQ(notices.state(), Dataset::State::Insert);
    // Today is the fixed date of the fixture, so the expected value does not depend on the day the
    // test runs.
    EXPECT_EQ(control<DbDateEdit>(window, u"日期")->date(), QDate(2026, 12, 15));
    EXPECT_TRUE(control<DbComboBox>(window, u"类别")->currentText().isEmpty());
    // The cursor waits in the category box, ready for the first entry.
    EXPECT_EQ(window.focusWidget(), control<DbComboBox>(window, u"类别"));
    // Quotes and a percent sign must be stored literally; the select below reads them back
    // unchanged.
    type(control<DbComboBox>(window, u"类别")->lineEdit(), QStringLiteral("会议'\"%"));
    control<DbMemo>(window, u"详细内容")
        ->setPlainText(QStringLiteral("𠀋第一行\n第二行") + QString(20000, u'字'));
    window.storeNotice();
    EXPECT_EQ(notices.state(), Dataset::State::Browse);
    // No topic was typed, so it is stored as null, and that is what singles out the new row from
    // the three of the fixture.
    const SqlResult r = dm.database().exec(
        QStringLiteral("select date, sort, length(comments) from notes where caption is null"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].value(0).toString(), QStringLiteral("2026-12-15 00:00:00"));
    EXPECT_EQ(r.rows[0].value(1).toString(), QStringLiteral("会议'\"%"));
    // The first character lies outside the basic plane and takes two UTF-16 units but counts as 1.
    // The two lines give 3 + 1 + 3 = 7, so the line break is stored as one character, and the
    // filler adds 20000.
    EXPECT_EQ(r.rows[0].value(2).toInt(), 1 + 7 + 20000); // characters, not UTF-16 units

    window.editNotice();
    type(control<DbEdit>(window, u"主题"), QStringLiteral("改过"));
    // Cancelling has to drop the typed topic before it reaches the table.
    window.cancelNotice();
    EXPECT_EQ(count(QStringLiteral("notes where caption = '改过'")), 0);
}

TEST_P(NoticesWindowTest, DeleteAsksOnceAndNothingOnAnEmptyList) {
    NoticesWindow window(context);
    window.show();
    // Answers are queued before the call, because the question is asked and answered inside
    // deleteNotice.
    fakes.messages.answers << QMessageBox::No;
    window.deleteNotice();
    EXPECT_EQ(count(QStringLiteral("notes")), 3);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您确定要删除当前记录吗？！")});
    EXPECT_EQ(fakes.messages.shown[0].owner, &window);

    choose(window, 2);
    control<QLineEdit>(window, u"查询内容")->setText(QStringLiteral("没有"));
    // The first question is forgotten here, so that any message found below must come from the
    // second call.
    fakes.messages.shown.clear();
    window.deleteNotice();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("notes")), 3);
}

TEST_P(NoticesWindowTest, PrintShowsTheCurrentNoticeInThePreview) {
    NoticesWindow window(context);
    window.show();
    // List row 2 is the notice of 3 November, which is the first record of the dataset, whose own
    // row 2 is the notice of 1 December. Printing the right one shows that the list's row is
    // translated to the dataset's record.
    control<DataGrid>(window, u"通知列表")
        ->setCurrentIndex(
            control<DataGrid>(window, u"通知列表")->model()->index(2, 0)); // the oldest
    QStringList printed;
    // The script runs in place of the user while the preview is open, and the texts are copied out
    // because the dialog may be gone after printNotice returns. The cast relies on printNotice
    // opening a ReportPreview and no other dialog.
    fakes.modals.scripts << [&](QDialog& dialog) {
        printed = static_cast<ReportPreview&>(dialog).report().pages.value(0).texts();
        return 0;
    };
    window.printNotice();
    ASSERT_FALSE(printed.isEmpty());
    // The heading carries the category of the printed notice.
    EXPECT_EQ(printed.value(0), QStringLiteral("Zelvo幼教系统--日常工作之"));
    EXPECT_TRUE(printed.contains(QStringLiteral("家长会")));
    EXPECT_TRUE(printed.contains(QStringLiteral("周五下午三点")));
}

TEST_P(NoticesWindowTest, OthersSearchAndReadButChangeAndPrintNothing) {
    // The right is taken away before the window is built, so that its controls are set up for an
    // ordinary user.
    session.isAdmin = false;
    NoticesWindow window(context);
    window.show();
    // The element type is spelled out because the list mixes several widget classes, from which no
    // common pointer type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{
             control<QPushButton>(window, u"新增"), control<QPushButton>(window, u"修改"),
             control<QPushButton>(window, u"删除"), control<QPushButton>(window, u"打印"),
             control<QPushButton>(window, u"保存"), control<QPushButton>(window, u"取消"),
             control<QGroupBox>(window, u"基本信息"), control<DbMemo>(window, u"详细内容")})
        EXPECT_FALSE(w->isEnabled()) << w->accessibleName().toStdString();
    EXPECT_TRUE(control<DataGrid>(window, u"通知列表")->isEnabled());
    choose(window, 1);
    // Searching still works for this user: part of a category, "重大", finds the notice filed under
    // "重大事情".
    control<QLineEdit>(window, u"查询内容")->setText(QStringLiteral("重大"));
    EXPECT_EQ(topics(window), QStringList{QStringLiteral("圣诞活动")});

    // nor through the list: its cells take no input
    const QModelIndex cell = control<DataGrid>(window, u"通知列表")->model()->index(0, 2);
    EXPECT_FALSE(
        control<DataGrid>(window, u"通知列表")->model()->flags(cell).testFlag(Qt::ItemIsEditable));
    // The method is called directly, past the disabled button, and must refuse by itself.
    window.printNotice();
    EXPECT_TRUE(fakes.modals.titles.isEmpty());
}

} // namespace
