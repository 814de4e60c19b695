/*
 * Builds the template of the fee list: a title band with the heading, and a data band that
 * addListColumns fills from a table of caption, content and width. It holds layout alone; the
 * records come in when a report is prepared from it.
 */
#include "feelistreport.h"

namespace zlv {

ReportTemplate feeListReport() {
    ReportTemplate report;
    report.title = QStringLiteral("Zelvo幼儿收费统计列表");
    report.pageSize = QSizeF(758, kA4Portrait.height());
    report.margins = QMarginsF(0, 38, 0, 38);

    ReportBand& title = report.addBand(BandKind::ReportTitle, 130);
    title.add(ReportItem::textCell({240, 24, 308, 40}, report.title)
                  .withFont({QStringLiteral("宋体"), 16})
                  .aligned(Qt::AlignCenter));
    ReportBand& data = report.addBand(BandKind::MasterData, 24);
    const ReportFont plain;
    // The widths add up to 84 + 10 * 60 = 684, within the page width of 758. The total is an
    // expression, not a bracketed field: 500 + 300 + 20 + 30 - 100 gives 750.
    addListColumns(
        title, data, 41,
        {{QStringLiteral("交费日期"), QStringLiteral("[handday]"), 84},
         {QStringLiteral("班级"), QStringLiteral("[所在班级]"), 60},
         {QStringLiteral("姓名"), QStringLiteral("[name]"), 60},
         {QStringLiteral("交费人"), QStringLiteral("[chargeman]"), 60},
         {QStringLiteral("学费"), QStringLiteral("[studycharge]"), 60},
         {QStringLiteral("生活费"), QStringLiteral("[lifecharge]"), 60},
         {QStringLiteral("杂费"), QStringLiteral("[zacharge]"), 60},
         {QStringLiteral("其他费用"), QStringLiteral("[othercharge]"), 60},
         {QStringLiteral("交费总计"),
          QStringLiteral("studycharge + lifecharge + othercharge + zacharge - backcharge"), 60,
          true},
         {QStringLiteral("应返费用"), QStringLiteral("[backcharge]"), 60},
         {QStringLiteral("收费人"), QStringLiteral("[getman]"), 60}},
        plain, plain);
    return report;
}

} // namespace zlv
