/*
 * Tests the weekly menu dialog on both engines: one record of the dinner table per period, shown
 * as five days by three meals. Typing in a dish or date box changes the current record of the
 * shared dataset dm.affairs.weeklyMenus, and the table is written when the navigator posts it. A
 * period needs both a start and an end date, and printing holds to the same rule as storing. The
 * tests press the navigator's buttons through run() and then compare the dialog, the dataset state
 * and the table. Closing the dialog must leave the dataset without a pending edit, and users who
 * are not administrators may only read.
 */
#include "affairs/weeklymenudialog.h"
#include "affairsfixture.h"
#include "reports/reportpreview.h"
#include "support/controls.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace zlv;
using zlv::test::AffairsTestOnEngines;
using zlv::test::control;
using Nav = DbNavigator::Button;

namespace {

// One period from Monday to Friday is stored with three dishes. In the column names b, l and s
// stand for snack, lunch and supper and the digit for the day, so box number is (day - 1) * 3 +
// meal: b1 is box 0, l1 is box 1 and s5 is box 14.
class WeeklyMenuDialogTest : public AffairsTestOnEngines {
protected:
    void SetUp() override {
        AffairsTestOnEngines::SetUp();
        // Without this check the insert would still run after the base SetUp had skipped or
        // failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("insert into dinner (setday, endday, b1, l1, s5) values "
                            "('2026-12-07 00:00:00', '2026-12-11 00:00:00', '饼干', '米饭\n鸡腿', "
                            "'面条')"));
    }

    // The dish boxes row by row: Monday's snack, lunch and supper, then Tuesday's...
    static QList<DbMemo*> dishBoxes(const WeeklyMenuDialog& dialog) {
        // findChildren follows the order in which the children were added, so the indexes hold
        // only while the dialog creates its boxes row by row and has no other DbMemo.
        return dialog.findChildren<DbMemo*>();
    }
    static DbNavigator* navigator(const WeeklyMenuDialog& dialog) {
        return dialog.findChild<DbNavigator*>();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, WeeklyMenuDialogTest, zlv::test::bothEngines(),
                         zlv::test::engineName);

TEST_P(WeeklyMenuDialogTest, ShowsThePeriodInTheGridOfDaysByMeals) {
    WeeklyMenuDialog dialog(context);
    // A fatal check, since the indexes up to 14 below would otherwise run past the end of the
    // list.
    ASSERT_EQ(dishBoxes(dialog).size(), 15);
    EXPECT_EQ(control<DbDateEdit>(dialog, u"开始日期")->date(), QDate(2026, 12, 7));
    EXPECT_EQ(control<DbDateEdit>(dialog, u"结束日期")->date(), QDate(2026, 12, 11));
    EXPECT_EQ(dishBoxes(dialog)[0]->toPlainText(), QStringLiteral("饼干"));
    EXPECT_EQ(dishBoxes(dialog)[1]->toPlainText(), QStringLiteral("米饭\n鸡腿"));
    EXPECT_EQ(dishBoxes(dialog)[14]->toPlainText(), QStringLiteral("面条"));
    EXPECT_EQ(dishBoxes(dialog)[14]->accessibleName(), QStringLiteral("星期五晚餐"));
    QStringList headings;
    // The headings are ordinary labels, so their texts are collected and looked up without regard
    // to position.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        headings << label->text();
    for (const char* text : {"星期\\餐次", "点心", "中餐", "晚餐", "星期一", "星期五"})
        EXPECT_TRUE(headings.contains(QString::fromUtf8(text))) << text;
    // the navigator offers prior, next, insert, delete, store and cancel
    for (Nav b : {Nav::First, Nav::Last, Nav::Edit, Nav::Refresh})
        EXPECT_TRUE(navigator(dialog)->button(b)->isHidden());
    // The two pixels lie near the top and the bottom of the same column, so a plain fill would
    // make them equal.
    const QImage background = weeklyMenuBackground(QSize(200, 120)).toImage();
    EXPECT_NE(background.pixel(5, 5), background.pixel(5, 115)); // a picture, not a plain fill
}

TEST_P(WeeklyMenuDialogTest, NewPeriodWithoutEndDateIsRefusedAndStaysInEditing) {
    WeeklyMenuDialog dialog(context);
    navigator(dialog)->run(Nav::Insert);
    Dataset& menus = *dm.affairs.weeklyMenus;
    ASSERT_EQ(menus.state(), Dataset::State::Insert);
    // Only the start date is entered; the end date stays empty, which is what the first Post must
    // refuse.
    control<DbDateEdit>(dialog, u"开始日期")->setDate(QDate(2026, 12, 14));
    // Box 4 is Tuesday's lunch, (2 - 1) * 3 + 1, and is stored in column l2, as the last check
    // confirms.
    dishBoxes(dialog)[4]->setPlainText(QStringLiteral("馒头"));
    navigator(dialog)->run(Nav::Post);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("用户你好：\r\r开始日期和结束日期不能为空   ")});
    EXPECT_EQ(fakes.messages.shown[0].owner, &dialog);
    // The refusal may cost the user nothing: the record is still being inserted, the dish is still
    // in its box, and the table still holds only the fixture's period.
    EXPECT_EQ(menus.state(), Dataset::State::Insert);
    EXPECT_EQ(dishBoxes(dialog)[4]->toPlainText(), QStringLiteral("馒头"));
    EXPECT_EQ(count(QStringLiteral("dinner")), 1);

    // Adding the missing date is enough for the same record to be stored.
    control<DbDateEdit>(dialog, u"结束日期")->setDate(QDate(2026, 12, 18));
    navigator(dialog)->run(Nav::Post);
    EXPECT_EQ(count(QStringLiteral("dinner where l2 = '馒头'")), 1);
}

TEST_P(WeeklyMenuDialogTest, PrintNeedsBothDatesElseTheStoringMessage) {
    WeeklyMenuDialog dialog(context);
    QStringList printed;
    // The report's texts are copied while the preview is open. One script is enough, as only the
    // first print may reach a preview.
    fakes.modals.scripts << [&](QDialog& preview) {
        printed = static_cast<ReportPreview&>(preview).report().pages.value(0).texts();
        return 0;
    };
    dialog.printMenu();
    EXPECT_TRUE(printed.contains(QStringLiteral("开始时间：2026-12-07")));
    EXPECT_TRUE(printed.contains(QStringLiteral("米饭\n鸡腿")));

    navigator(dialog)->run(Nav::Insert);
    // This time the start date is the one missing, so the two refusal tests together cover both
    // dates.
    control<DbDateEdit>(dialog, u"结束日期")->setDate(QDate(2026, 12, 18));
    dialog.printMenu();
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("用户你好：\r\r开始日期和结束日期不能为空   ")});
    EXPECT_EQ(fakes.modals.titles.size(), 1); // no second preview
}

TEST_P(WeeklyMenuDialogTest, DeleteAsksAndNoKeepsThePeriod) {
    WeeklyMenuDialog dialog(context);
    // Only one answer is queued. The first Delete gets No and keeps the row; the second finds no
    // queued answer, and the deletion goes through.
    fakes.messages.answers << QMessageBox::No;
    navigator(dialog)->run(Nav::Delete);
    EXPECT_EQ(count(QStringLiteral("dinner")), 1);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("用户你好：\r\r您确定要删除当前记录吗？   ")});
    navigator(dialog)->run(Nav::Delete);
    EXPECT_EQ(count(QStringLiteral("dinner")), 0);
}

TEST_P(WeeklyMenuDialogTest, OthersSeeTheCurrentPeriodOnly) {
    session.isAdmin = false;
    WeeklyMenuDialog dialog(context);
    EXPECT_FALSE(control<QPushButton>(dialog, u"打印")->isEnabled());
    EXPECT_FALSE(navigator(dialog)->isEnabled());
    EXPECT_FALSE(control<DbDateEdit>(dialog, u"开始日期")->isEnabled());
    // The dish boxes are read-only, and the stored dish is still shown in them.
    EXPECT_TRUE(dishBoxes(dialog)[0]->isReadOnly());
    // Called past the disabled button, printing must still open no preview.
    dialog.printMenu();
    EXPECT_TRUE(fakes.modals.titles.isEmpty());
    EXPECT_EQ(dishBoxes(dialog)[0]->toPlainText(), QStringLiteral("饼干"));
}

TEST_P(WeeklyMenuDialogTest, ClosingDropsAChangeNotStored) {
    {
        WeeklyMenuDialog dialog(context);
        // Changing a box is enough to put the dataset into editing; no navigator button is needed.
        dishBoxes(dialog)[0]->setPlainText(QStringLiteral("改过"));
        EXPECT_EQ(dm.affairs.weeklyMenus->state(), Dataset::State::Edit);
    }
    // The dataset outlives the dialog, which was destroyed at the end of the block. An edit left
    // open here would be carried into the next window that uses it.
    EXPECT_EQ(dm.affairs.weeklyMenus->state(), Dataset::State::Browse);
    EXPECT_EQ(count(QStringLiteral("dinner where b1 = '饼干'")), 1);
}

} // namespace
