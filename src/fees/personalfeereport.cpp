/*
 * Describes the fee report as a template: a title band with the student's name and the column
 * headings, and a data band for the fee rows. The bracketed names stand for dataset fields, so no
 * values are read here.
 */
#include "personalfeereport.h"

namespace zlv {

ReportTemplate personalFeeReport() {
    ReportTemplate report;
    report.title = QStringLiteral("个人收费统计表");
    // The side margins are 0, so item positions count from the page edge: the title cell ends at
    // 116 + 572 = 688 of 758.
    report.pageSize = QSizeF(758, kA4Portrait.height());
    report.margins = QMarginsF(0, 38, 0, 38);

    ReportBand& title = report.addBand(BandKind::ReportTitle, 129);
    title.add(ReportItem::textCell({116, 24, 572, 40}, QStringLiteral("[stuname]-个人收费统计表"))
                  .withFont({QStringLiteral("宋体"), 16})
                  .aligned(Qt::AlignCenter));
    ReportBand& data = report.addBand(BandKind::MasterData, 24);
    const ReportFont plain;
    // The column widths add up to 96 + 70 + 6 × 80 = 646, which must stay within the page width of
    // 758.
    addListColumns(title, data, 55,
                   {{QStringLiteral("交费日期"), QStringLiteral("[handday]"), 96},
                    {QStringLiteral("收费人"), QStringLiteral("[receiverName]"), 70},
                    {QStringLiteral("学费"), QStringLiteral("[studycharge]"), 80},
                    {QStringLiteral("生活费"), QStringLiteral("[lifecharge]"), 80},
                    {QStringLiteral("杂费"), QStringLiteral("[zacharge]"), 80},
                    {QStringLiteral("其他费用"), QStringLiteral("[othercharge]"), 80},
                    {QStringLiteral("应返费用"), QStringLiteral("[backcharge]"), 80},
                    {QStringLiteral("交费总计"), QStringLiteral("[calc]"), 80}},
                   plain, plain);
    return report;
}

} // namespace zlv
