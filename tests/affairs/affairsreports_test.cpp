/*
 * Prepares the notice, weekly menu and contact list reports from real datasets and checks the
 * resulting pages: texts in their order, fonts, frames and positions. Each test inserts rows,
 * opens or searches the dataset, then passes it to prepareReport() with a fixed date. Items are
 * addressed by their index on the page, so a new or moved item in a report shifts the indices used
 * here. Each test ends by handing its report to renderForReview().
 */
#include "affairs/contactlistreport.h"
#include "affairs/containssearch.h"
#include "affairs/noticereport.h"
#include "affairs/weeklymenureport.h"
#include "affairsfixture.h"
#include "reports/reportpreparer.h"

using namespace zlv;
using zlv::test::AffairsTestOnEngines;
using zlv::test::renderForReview;

namespace {

using AffairsReportsTest = AffairsTestOnEngines;
INSTANTIATE_TEST_SUITE_P(Engines, AffairsReportsTest, zlv::test::bothEngines(),
                         zlv::test::engineName);

// The same day as the fixture's fixed clock, passed in so that the result does not depend on the
// real date.
const QDate kPrintDate(2026, 12, 15);

// Returns the first match or null. The pointer leads into the page's own items, so the page must
// outlive it.
const PreparedItem* itemWithText(const PreparedPage& page, const QString& text) {
    for (const PreparedItem& item : page.items)
        if (item.text == text)
            return &item;
    return nullptr;
}

TEST_P(AffairsReportsTest, NoticeReportPrintsTheCurrentNoticeUnderItsTitleBand) {
    addNotice(QStringLiteral("2026-12-01"), QStringLiteral("日常工作"), QStringLiteral("冬季作息"));
    addNotice(QStringLiteral("2026-12-10"), QStringLiteral("重大事情"),
              QStringLiteral("元旦放假安排"),
              QStringLiteral("全园于1月1日至1月3日放假。\n1月4日正常入园。"));
    Dataset& notices = *dm.affairs.notices;
    ASSERT_TRUE(notices.open());
    // Rows count from 0, so this is the second notice. The first must not appear in the report,
    // and recNo() below shows that preparing leaves the position as it was.
    ASSERT_TRUE(notices.moveTo(1));
    const PreparedReport report = prepareReport(noticeReport(), &notices, kPrintDate);
    EXPECT_EQ(notices.recNo(), 1);
    ASSERT_EQ(report.pages.size(), 1);
    const PreparedPage& page = report.pages[0];
    EXPECT_EQ(page.texts(), (QStringList{"Zelvo幼教系统--重大事情之", "--------------------------",
                                         "元旦放假安排", "日期：2026-12-10",
                                         "全园于1月1日至1月3日放假。\n1月4日正常入园。"}));
    const PreparedItem& topic = page.items[2];
    EXPECT_EQ(topic.font.points, 18);
    // Item 2 is the topic with 18 points; the other four share the size 10.
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(page.items[i].font.points, 10) << i;
    const PreparedItem& text = page.items[4];
    EXPECT_TRUE(text.wordWrap);
    EXPECT_EQ(text.frames, FrameAll);
    EXPECT_GT(text.rect.top(), page.items[3].rect.bottom());
    EXPECT_NEAR(text.rect.bottom(), report.pageSize.height() - 38, 1); // over the rest of the page
    renderForReview(report, QStringLiteral("noticereport"));
}

TEST_P(AffairsReportsTest, WeeklyMenuReportIsOneRuledTableWithTallWeekdayRows) {
    // An earlier week without dishes; the report must take the current second row, not this one.
    exec(QStringLiteral("insert into dinner (setday, endday) values "
                        "('2026-11-30 00:00:00', '2026-12-04 00:00:00')"));
    exec(QStringLiteral("insert into dinner (setday, endday, b1, l1, s1, l3, s5) values "
                        "('2026-12-07 00:00:00', '2026-12-11 00:00:00', '牛奶 饼干', "
                        "'米饭\n红烧鸡腿\n炒青菜', '小米粥', '饺子', '面条')"));
    Dataset& menus = *dm.affairs.weeklyMenus;
    ASSERT_TRUE(menus.open());
    ASSERT_TRUE(menus.moveTo(1));
    const PreparedReport report = prepareReport(weeklyMenuReport(), &menus, kPrintDate);
    ASSERT_EQ(report.pages.size(), 1);
    const PreparedPage& page = report.pages[0];
    const QStringList texts = page.texts();
    EXPECT_EQ(texts.mid(0, 3),
              (QStringList{"幼儿园每周菜谱信息", "开始时间：2026-12-07", "结束时间：2026-12-11"}));
    // heading row, then each weekday with its snack, lunch and supper; empty dishes stay empty
    EXPECT_EQ(texts.mid(3, 8), (QStringList{"星期\\餐次", "点心", "午餐", "晚餐", "星期一",
                                            "牛奶 饼干", "米饭\n红烧鸡腿\n炒青菜", "小米粥"}));
    // Three texts stand above the table and each row has four cells, so weekday n starts at 3 + 4
    // * n: Tuesday at 11, Wednesday at 15, Friday at 23. Dish l3 is therefore Wednesday's lunch at
    // 17, and s5 Friday's supper at 26.
    EXPECT_EQ(texts.mid(11, 4), (QStringList{"星期二", "", "", ""}));
    EXPECT_EQ(texts.mid(15, 4), (QStringList{"星期三", "", "饺子", ""}));
    EXPECT_EQ(texts.mid(23, 4), (QStringList{"星期五", "", "", "面条"}));
    // One heading row and five weekdays, four cells each: 27 texts with the three above. Empty
    // dishes must still produce their cells.
    ASSERT_EQ(texts.size(), 3 + 6 * 4);
    EXPECT_EQ(page.items[3].font.points, 11);
    EXPECT_EQ(page.items[0].font.points, 16);

    // Items 3 to 6 are the heading row and item 7 is the first cell of Monday's row, directly
    // under the corner.
    const QRectF corner = page.items[3].rect;
    const QRectF snack = page.items[4].rect;
    const QRectF monday = page.items[7].rect;
    EXPECT_NEAR(snack.width() / corner.width(), 3, 0.4); // about a third
    EXPECT_DOUBLE_EQ(page.items[6].rect.right(), report.pageSize.width() - 38);
    EXPECT_DOUBLE_EQ(monday.height(), corner.height() * 3);
    EXPECT_DOUBLE_EQ(monday.top(), corner.bottom());
    for (int i = 3; i < page.items.size(); ++i)
        EXPECT_EQ(page.items[i].frames, FrameAll) << i;
    EXPECT_LE(page.items.last().rect.bottom(), report.pageSize.height() - 38);
    renderForReview(report, QStringLiteral("weeklymenureport"));
}

TEST_P(AffairsReportsTest, ContactListReportPrintsTheSearchedContactsAcrossPages) {
    // The number is padded to two digits, giving 联系人01 to 联系人60. The fixture builds the phone
    // number from the name's last character, hence "0571-1" for the first contact.
    for (int i = 1; i <= 60; ++i)
        addContact(QStringLiteral("联系人%1").arg(i, 2, 10, QLatin1Char('0')),
                   i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                   QStringLiteral("p%1@example.org").arg(i));
    addContact(QStringLiteral("外人"));
    Dataset& contacts = *dm.affairs.addressBook;
    ASSERT_TRUE(searchContaining(contacts, QStringLiteral("address"), contactSearchFields()[0],
                                 QStringLiteral("联系人")));
    const PreparedReport report = prepareReport(contactListReport(), &contacts, kPrintDate);
    ASSERT_EQ(report.pages.size(), 2);
    const QStringList first = report.pages[0].texts();
    // One title, seven headings and the first three cells of the first contact make eleven texts.
    EXPECT_EQ(first.mid(0, 11),
              (QStringList{"通讯录信息列印", "姓名", "性别", "联系电话", " 移动电话", "网络QQ",
                           "EMAIL", "联系地址", "联系人01", "男", "0571-1"}));
    EXPECT_EQ(report.pages[0].items[0].font.points, 16);
    // The headings are repeated on the second page, the title is not.
    EXPECT_EQ(report.pages[1].texts().mid(0, 2), (QStringList{"姓名", "性别"}));
    QStringList names;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.text.startsWith(QStringLiteral("联系人")) ||
                item.text == QStringLiteral("外人"))
                names << item.text;
    ASSERT_EQ(names.size(), 60);
    EXPECT_EQ(names.last(), QStringLiteral("联系人60"));
    // The last contact's address on page two shows that its row was printed there.
    ASSERT_NE(itemWithText(report.pages[1], QStringLiteral("p60@example.org")), nullptr);
    renderForReview(report, QStringLiteral("contactlistreport"));
}

} // namespace
