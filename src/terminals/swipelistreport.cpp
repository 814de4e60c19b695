/*
 * Builds a print template from the caller's columns, with the heading and row bands laid out from
 * one left edge so their cells line up.
 */
#include "swipelistreport.h"

namespace zlv {

ReportTemplate swipeListReport(const QString& title, const QList<ListColumn>& columns) {
    ReportTemplate report;
    report.title = title;
    const qreal width = report.contentWidth();
    qreal tableWidth = 0;
    for (const ListColumn& column : columns)
        tableWidth += column.width;
    // Half the spare width goes on each side: 700 wide with 500 of columns starts at 100; columns
    // wider than the page make this negative.
    const qreal left = (width - tableWidth) / 2;
    ReportBand& band = report.addBand(BandKind::ReportTitle, 80);
    band.add(report.titleCell(8, 36));
    band.add(ReportItem::printDateCell({left, 52, tableWidth, 22}, QStringLiteral("打印日期："))
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    ReportBand& header = report.addBand(BandKind::ColumnHeader, 24);
    ReportBand& data = report.addBand(BandKind::MasterData, 22);
    addListColumns(header, data, left, columns, {QStringLiteral("宋体"), 10.5, true},
                   {QStringLiteral("宋体"), 10.5});
    return report;
}

} // namespace zlv
