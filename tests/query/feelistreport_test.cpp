/*
 * Runs the fee search without criteria on both engines, hands the open dataset to prepareReport
 * and compares the texts, column positions and page breaks that come out. A test that prepares a
 * report must call searchAllFees first, because the report reads the rows of the shared fee
 * dataset. The layout test looks at the template alone and needs no rows.
 */
#include "query/feelistreport.h"
#include "query/querysearch.h"
#include "queryfixture.h"
#include "reports/reportpreparer.h"

using namespace zlv;
using namespace zlv::test;

namespace {

class FeeListReportTest : public QueryFixtureOnEngines {
protected:
    // The fee list as the query window leaves it after a search without criteria.
    void searchAllFees() {
        // With no boxes filled nothing is filtered out, so fees that a test added come back too.
        // The appended order by fixes the sequence F1, F2, F3 that the expected texts rely on.
        const QueryStatement query = buildQuerySearch(feeQueryPage(), {});
        Dataset* fees = dm.students.feeList;
        fees->close();
        fees->setStatement(query.statement + QStringLiteral(" order by a.remark"));
        fees->setParameters(query.values);
        ASSERT_TRUE(fees->open()) << fees->lastError().toStdString();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FeeListReportTest, bothEngines(), engineName);

TEST_P(FeeListReportTest, ListsEveryFeeInTheListsOrderWithItsTotal) {
    searchAllFees();
    // Parks the dataset on F3, so that the last check would notice a report that left it on
    // another row.
    dm.students.feeList->last();
    const PreparedReport report =
        prepareReport(feeListReport(), dm.students.feeList, QDate(2024, 5, 6));
    ASSERT_EQ(report.pages.size(), 1);
    EXPECT_EQ(report.title, QStringLiteral("Zelvo幼儿收费统计列表"));
    const QStringList texts = report.pages[0].texts();
    // Title first, then 11 headings, then 11 cells per fee. The total is the four charges less
    // backcharge: 1000 + 50 + 200 + 0 - 50 = 1200 for F1 and 1000 + 50 + 300 - 100 = 1250 for F2.
    const QStringList expected{
        QStringLiteral("Zelvo幼儿收费统计列表"), QStringLiteral("交费日期"), QStringLiteral("班级"),
        QStringLiteral("姓名"), QStringLiteral("交费人"), QStringLiteral("学费"),
        QStringLiteral("生活费"), QStringLiteral("杂费"), QStringLiteral("其他费用"),
        QStringLiteral("交费总计"), QStringLiteral("应返费用"), QStringLiteral("收费人"),
        // F1, F2, F3: the receiver is the account number as stored; empty amounts count 0
        QStringLiteral("2024-03-01"), QStringLiteral("大一班"), QStringLiteral("王小明"),
        QStringLiteral("父亲"), QStringLiteral("1000"), QStringLiteral("50"), QStringLiteral("200"),
        QStringLiteral("0"), QStringLiteral("1200"), QStringLiteral("50"), QStringLiteral("1"),
        QStringLiteral("2024-03-15"), QStringLiteral("大二班"), QStringLiteral("李小红"),
        QStringLiteral("母亲"), QStringLiteral("1000"), QStringLiteral("50"), QStringLiteral("300"),
        QString(), QStringLiteral("1250"), QStringLiteral("100"), QStringLiteral("2"),
        QStringLiteral("2024-03-31"), QStringLiteral("大一班"), QStringLiteral("O'Neil 50%_\\ 𠀀"),
        QStringLiteral("本人"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
        QString(), QStringLiteral("1")};
    EXPECT_EQ(texts, expected);
    // the report reads by position: the list stays where it was
    EXPECT_EQ(dm.students.feeList->value(QStringLiteral("remark")), QStringLiteral("F3"));
}

TEST_P(FeeListReportTest, ColumnsSitWhereTheLayoutPutsThem) {
    const ReportTemplate report = feeListReport();
    const ReportBand* data = report.band(BandKind::MasterData);
    ASSERT_NE(data, nullptr);
    QList<qreal> lefts;
    for (const ReportItem& item : data->items)
        lefts << item.rect.left();
    // After the first column, which takes 84, the columns follow in steps of 60, so the last one
    // ends at 665 + 60 = 725.
    EXPECT_EQ(lefts, (QList<qreal>{41, 125, 185, 245, 305, 365, 425, 485, 545, 605, 665}));
    EXPECT_EQ(data->items.last().rect.width(), 60);
    EXPECT_EQ(report.band(BandKind::ReportTitle)->height, 130);
}

TEST_P(FeeListReportTest, ALongListRunsOverPagesWithOneLinePerFee) {
    // Student 9 has no fee in the fixture, so the name counts just these 80 rows; one lost or
    // printed twice at a page break would change the sum.
    for (int i = 0; i < 80; ++i)
        addFee("F9", "9", QDate(2024, 4, 1), "父亲", "1", {100, 0, 0, 0, 0});
    searchAllFees();
    const PreparedReport report =
        prepareReport(feeListReport(), dm.students.feeList, QDate(2024, 5, 6));
    ASSERT_GT(report.pages.size(), 1);
    int lines = 0;
    for (const PreparedPage& page : report.pages)
        lines += int(page.texts().count(QStringLiteral("赵九")));
    EXPECT_EQ(lines, 80);
}
