/*
 * Checks the printed sheets and lists for purchases and repairs on both engines. Each test fills
 * the tables by SQL, reopens the dataset, lets prepareReport lay it out into pages and compares
 * the texts and items of those pages with literal expectations. The sheet test looks at one record
 * and the geometry of its form, the list test at the sequence of records across page breaks. Page
 * texts are compared by position, so the order in which a template emits its items is part of what
 * is tested.
 */
#include "logistics/logisticslistreport.h"
#include "logistics/logisticssheetreport.h"
#include "logisticsfixture.h"
#include "reports/reportfixture.h"
#include "reports/reportpreparer.h"

namespace zlv {
namespace {

using test::renderForReview;

// Passed to prepareReport by both tests, so the print date does not change from run to run.
const QDate kPrintDate(2026, 12, 15);

class LogisticsReportTest : public test::LogisticsFixtureOnEngines {
protected:
    // Matches the whole text and returns the first hit, or nullptr if there is none. The pointer
    // leads into page.items, so it is valid only as long as the page.
    static const PreparedItem* itemWithText(const PreparedPage& page, const QString& text) {
        for (const PreparedItem& item : page.items)
            if (item.text == text)
                return &item;
        return nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, LogisticsReportTest, test::bothEngines(), test::engineName);

TEST_P(LogisticsReportTest, SheetsPrintTheCurrentRecordInTheirRuledForm) {
    // The line breaks must reach the page unchanged, since the expected texts below contain this
    // same string.
    const QString remark = QStringLiteral("第一行：灯管\n第二行：镇流器\n第三行：开关");
    // The record to be printed stands between two others, so a sheet that took the first or the
    // last one would show the wrong number and name.
    addPurchase(QStringLiteral("P1"), QStringLiteral("粉笔"));
    addPurchase(QStringLiteral("P2"), QStringLiteral("日光灯"), remark);
    addPurchase(QStringLiteral("P3"), QStringLiteral("拖把"));
    addRepair(QStringLiteral("R1"), QStringLiteral("空调"));
    addRepair(QStringLiteral("R2"), QStringLiteral("日光灯"), remark);
    addRepair(QStringLiteral("R3"), QStringLiteral("门锁"));
    // Without a where clause this fills all three rows, and bnum becomes 3 instead of the 2 that
    // addPurchase wrote. The repairs below keep their bnum of 1.
    exec(QStringLiteral("update buy set sorts = '硬件设施', bman = '王老师', corp = '五金店', "
                        "corpphone = '5550101', baddress = '城东', bnum = '3'"));
    exec(QStringLiteral("update repair set rsorts = '硬件设施', fashion = '雷士', bman = '李师傅', "
                        "bdate = '2025-09-01 00:00:00', corp = '维修部', corpphone = '5550202', "
                        "baddress = '大一班'"));
    struct Case {
        const char* picture;
        ReportTemplate report;
        Dataset* dataset;
        QStringList texts; // after the title, up to the seal lines
    };
    // Built inside the test because the datasets belong to this test's own dm. The texts alternate
    // between caption and value, which the index arithmetic below relies on: 0 is the first
    // caption, 1 its value, size - 2 the remark caption and the last one the remark. The two forms
    // put different leading white space before the remark.
    const QList<Case> cases = {
        {"logistics_purchasesheet",
         purchaseSheetReport(),
         dm.logistics.purchases,
         {"采购编号",
          "P2",
          "物品名称",
          "日光灯",
          "物品类别",
          "硬件设施",
          "物品品牌",
          "晨光",
          "购买数量",
          "3",
          "购买日期",
          "2026-03-02",
          "发票编号",
          "FP2",
          "购买经手人",
          "王老师",
          "购买价格",
          "12.5",
          "购买商店",
          "五金店",
          "商家电话",
          "5550101",
          "采购地点",
          "城东",
          "采购原因",
          "教学",
          "采\n购\n信\n息\n备\n注",
          "\n   " + remark}},
        {"logistics_repairsheet",
         repairSheetReport(),
         dm.logistics.repairs,
         {"维修编号",
          "R2",
          "维修物品",
          "日光灯",
          "物品类别",
          "硬件设施",
          "物品品牌",
          "雷士",
          "维修数量",
          "1",
          "维修日期",
          "2026-04-01",
          "维修发票号",
          "WR2",
          "维修经手人",
          "李师傅",
          "购买日期",
          "2025-09-01",
          "维修商店",
          "维修部",
          "商家电话",
          "5550202",
          "维修地点",
          "大一班",
          "维修价格",
          "80",
          "维修原因",
          "损坏",
          "维\n修\n信\n息\n备\n注",
          "  " + remark}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        reopen(c.dataset);
        // Positions count from zero, so 1 is the second record, P2 or R2.
        ASSERT_TRUE(c.dataset->moveTo(1));
        const PreparedReport report = prepareReport(c.report, c.dataset, kPrintDate);
        ASSERT_EQ(report.pages.size(), 1);
        const PreparedPage& page = report.pages[0];
        const QStringList texts = page.texts();
        EXPECT_EQ(texts.value(0), c.report.title);
        EXPECT_EQ(texts.mid(1, c.texts.size()), c.texts);
        // mid() without a length runs to the end of the list, so any further text after the two
        // seal lines fails here too.
        EXPECT_EQ(texts.mid(1 + c.texts.size()), (QStringList{"(单位盖章)", "年   月   日"}));
        EXPECT_EQ(c.dataset->recNo(), 1); // printing leaves the cursor alone

        const PreparedItem* title = itemWithText(page, c.report.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font, (ReportFont{QStringLiteral("黑体"), 16, true}));
        // The first caption and its value stand for the rest: captions are set in one typeface,
        // values in another.
        EXPECT_EQ(itemWithText(page, c.texts[0])->font.family, QStringLiteral("黑体"));
        EXPECT_EQ(itemWithText(page, c.texts[1])->font.family, QStringLiteral("宋体"));
        // the remark cell is tall and wraps; the caption beside it spans its height; the seal
        // and the date stand inside it at the bottom right
        const PreparedItem* caption = itemWithText(page, c.texts[c.texts.size() - 2]);
        const PreparedItem* remarkCell = itemWithText(page, c.texts.last());
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(remarkCell, nullptr);
        EXPECT_GE(remarkCell->rect.height(), 400);
        EXPECT_TRUE(remarkCell->wordWrap);
        EXPECT_EQ(remarkCell->alignment, Qt::AlignLeft | Qt::AlignTop);
        // Equal heights and a shared edge, with no gap allowed, make the caption and the remark
        // one row of the form.
        EXPECT_EQ(caption->rect.height(), remarkCell->rect.height());
        EXPECT_EQ(caption->rect.right(), remarkCell->rect.left());
        for (const char* line : {"(单位盖章)", "年   月   日"}) {
            const PreparedItem* seal = itemWithText(page, QString::fromUtf8(line));
            ASSERT_NE(seal, nullptr);
            EXPECT_TRUE(remarkCell->rect.contains(seal->rect)) << line;
            // y grows downwards, so a top edge greater than the centre puts the line in the lower
            // half of the cell.
            EXPECT_GT(seal->rect.top(), remarkCell->rect.center().y()) << line;
        }
        // every row of the form spans the full width
        EXPECT_NEAR(remarkCell->rect.right(), c.report.margins.left() + c.report.contentWidth(),
                    0.5);
        renderForReview(report, QString::fromLatin1(c.picture));
    }
}

// The records must run on over the page break without a loss, a repeat or a change of order.
TEST_P(LogisticsReportTest, ListsPrintEveryRecordOnceInTheDatasetOrder) {
    const int count = 60; // more than a page holds
    for (int i = 1; i <= count; ++i) {
        // Padding to three digits, as in 7 to 007, makes the order of the numbers as text agree
        // with the order of insertion; unpadded, P10 would sort before P2.
        const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        addPurchase(u'P' + n, QStringLiteral("物品") + n);
        addRepair(u'R' + n, QStringLiteral("设备") + n);
    }
    struct Case {
        const char* picture;
        ReportTemplate report;
        Dataset* dataset;
        QStringList headings;
        QStringList firstRow;
        QChar prefix;
    };
    // The repair row expects an empty brand because addRepair sets no fashion. The empty cell
    // still counts as a text, so the row keeps its eight entries.
    const QList<Case> cases = {
        {"logistics_purchaselist",
         purchaseListReport(),
         dm.logistics.purchases,
         {"采购编号", "物品名", "数量", "物品品牌", "购买日期", "发票编号", "购买价格", "采购原因"},
         {"P001", "物品001", "2", "晨光", "2026-03-02", "FP001", "12.5", "教学"},
         u'P'},
        {"logistics_repairlist",
         repairListReport(),
         dm.logistics.repairs,
         {"维修编号", "物品名", "数量", "物品品牌", "维修日期", "发票编号", "维修价格", "维修原因"},
         {"R001", "设备001", "1", "", "2026-04-01", "WR001", "80", "损坏"},
         u'R'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        reopen(c.dataset);
        const PreparedReport report = prepareReport(c.report, c.dataset, kPrintDate);
        // With a single page the page break would go untested.
        ASSERT_GE(report.pages.size(), 2);
        QStringList numbers;
        for (int p = 0; p < report.pages.size(); ++p) {
            const QStringList texts = report.pages[p].texts();
            // On the first page the title is text 0, the eight headings are 1 to 8 and the first
            // record is 9 to 16.
            if (p == 0) {
                EXPECT_EQ(texts.value(0), c.report.title);
                EXPECT_EQ(texts.mid(1, 8), c.headings);
                EXPECT_EQ(texts.mid(9, 8), c.firstRow);
            }
            // Picks out the record numbers by shape: P007 has four characters and starts with the
            // prefix, while FP007 and 物品007 have five, and the four-character headings start with
            // another character.
            for (const QString& text : texts)
                if (text.size() == 4 && text.front() == c.prefix)
                    numbers << text;
        }
        QStringList expected;
        for (int i = 1; i <= count; ++i)
            expected << c.prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        // Comparing the whole list, 001 to 060, catches missing, doubled and misplaced records at
        // once.
        EXPECT_EQ(numbers, expected);
        renderForReview(report, QString::fromLatin1(c.picture));
    }
}

} // namespace
} // namespace zlv
