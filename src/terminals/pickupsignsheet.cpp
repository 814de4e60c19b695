/*
 * Lays out a sign-in sheet in a single title band: the title, the print date below it and an empty
 * ruled table with seven columns.
 */
#include "pickupsignsheet.h"

namespace zlv {

ReportTemplate pickUpSignSheetReport() {
    ReportTemplate report;
    report.title = QStringLiteral("ZLV幼教管理系统之学生签到表");
    const qreal width = report.contentWidth();
    const QList<TableColumn> columns{
        {QStringLiteral("学生姓名"), 73},   {QStringLiteral("性别"), 35},
        {QStringLiteral("签到时间"), 139},  {QStringLiteral("学号"), 65},
        {QStringLiteral("所在班级"), 73},   {QStringLiteral("接送卡ID号"), 109},
        {QStringLiteral("未刷卡原因"), 105}};
    // The sum of the column widths above (73 + 35 + 139 + 65 + 73 + 109 + 105); it must be changed
    // together with them, or the table is no longer centred and the date no longer ends at its
    // right edge.
    const qreal tableWidth = 599;
    const qreal left = (width - tableWidth) / 2;

    ReportBand& title = report.addBand(BandKind::ReportTitle, 0);
    title.add(report.titleCell(8, 36));
    title.add(ReportItem::printDateCell({left, 52, tableWidth, 22}, QStringLiteral("打印日期："))
                  .aligned(Qt::AlignRight | Qt::AlignVCenter));
    title.add(ReportItem::ruledTable({left, 80}, columns, 21, 30, 23)
                  .withFont({QStringLiteral("宋体"), 10.5, true}));
    return report;
}

} // namespace zlv
