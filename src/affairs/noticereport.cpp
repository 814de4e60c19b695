/*
 * Lays out a report from two bands: a title of fixed height and a framed box that takes what is
 * left of the page. The field cells only name their columns; the values come in when the caller
 * prepares the template with a dataset.
 */
#include "noticereport.h"

namespace zlv {

ReportTemplate noticeReport() {
    ReportTemplate report;
    report.title = QStringLiteral("重要通知");
    const qreal width = report.contentWidth();
    const ReportFont small{QStringLiteral("宋体"), 10};

    ReportBand& title = report.addBand(BandKind::ReportTitle, 130);
    title.add(ReportItem::textCell({0, 8, width, 20}, QStringLiteral("Zelvo幼教系统--[sort]之"))
                  .withFont(small));
    title.add(ReportItem::textCell({0, 28, 240, 16}, QString(26, u'-')).withFont(small));
    title.add(ReportItem::fieldCell({0, 52, width, 40}, QStringLiteral("caption"))
                  .withFont({QStringLiteral("宋体"), 18})
                  .aligned(Qt::AlignCenter));
    // Starting at width - 240 and 240 wide, the cell ends at the right edge of the content.
    title.add(ReportItem::textCell({width - 240, 100, 240, 20}, QStringLiteral("日期：[date]"))
                  .withFont(small)
                  .aligned(Qt::AlignRight | Qt::AlignVCenter));

    // the box reaches down to the bottom margin; a longer text is cut off at its edge
    const qreal boxHeight =
        report.pageSize.height() - report.margins.top() - report.margins.bottom() - title.height;
    // The title's height is read before this call, so margins, title and box add up to the page
    // height.
    report.addBand(BandKind::MasterData, boxHeight, DataRows::Current)
        .add(ReportItem::fieldCell({0, 0, width, boxHeight}, QStringLiteral("comments"))
                 .withFont(small)
                 .aligned(Qt::AlignLeft | Qt::AlignTop)
                 .framed()
                 .wrapped());
    return report;
}

} // namespace zlv
