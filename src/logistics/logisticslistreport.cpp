/*
 * Builds the printed tables of purchases and repairs. Both go through listReport, which turns a
 * column list into a title, a header band and a data band; the two public functions supply only
 * the title and the columns.
 */
#include "logisticslistreport.h"

namespace zlv {
namespace {

ReportTemplate listReport(const QString& title, const QList<ListColumn>& columns) {
    ReportTemplate report;
    report.title = title;
    qreal tableWidth = 0;
    for (const ListColumn& column : columns)
        tableWidth += column.width;
    // Centres the table between the margins. The purchase columns add up to 706, so a content
    // width of 720 would leave 7 on either side; columns wider than the content would make left
    // negative.
    const qreal left = (report.contentWidth() - tableWidth) / 2;
    report.addBand(BandKind::ReportTitle, 60)
        .add(report.titleCell(8, 36).withFont({QStringLiteral("黑体"), 16, true}));
    ReportBand& header = report.addBand(BandKind::ColumnHeader, 26);
    ReportBand& data = report.addBand(BandKind::MasterData, 24);
    // Header and data cells come from the same left edge and column list, which keeps each heading
    // above its values.
    addListColumns(header, data, left, columns, {QStringLiteral("黑体"), 10.5},
                   {QStringLiteral("宋体"), 10.5});
    return report;
}

} // namespace

ReportTemplate purchaseListReport() {
    return listReport(QStringLiteral("幼儿园采购信息列表"),
                      {{QStringLiteral("采购编号"), QStringLiteral("[id]"), 72},
                       {QStringLiteral("物品名"), QStringLiteral("[bname]"), 110},
                       {QStringLiteral("数量"), QStringLiteral("[bnum]"), 48},
                       {QStringLiteral("物品品牌"), QStringLiteral("[fashion]"), 80},
                       {QStringLiteral("购买日期"), QStringLiteral("[bdate]"), 88},
                       {QStringLiteral("发票编号"), QStringLiteral("[billno]"), 88},
                       {QStringLiteral("购买价格"), QStringLiteral("[price]"), 70},
                       {QStringLiteral("采购原因"), QStringLiteral("[breason]"), 150}});
}

// Prints wdate, the day of the repair; the purchase date in bdate is left out. The widths again
// add up to 706, so both tables sit at the same place on the page.
ReportTemplate repairListReport() {
    return listReport(QStringLiteral("幼儿园维修信息列表"),
                      {{QStringLiteral("维修编号"), QStringLiteral("[id]"), 72},
                       {QStringLiteral("物品名"), QStringLiteral("[rname]"), 110},
                       {QStringLiteral("数量"), QStringLiteral("[bnum]"), 48},
                       {QStringLiteral("物品品牌"), QStringLiteral("[fashion]"), 80},
                       {QStringLiteral("维修日期"), QStringLiteral("[wdate]"), 88},
                       {QStringLiteral("发票编号"), QStringLiteral("[billno]"), 88},
                       {QStringLiteral("维修价格"), QStringLiteral("[price]"), 70},
                       {QStringLiteral("维修原因"), QStringLiteral("[breason]"), 150}});
}

} // namespace zlv
