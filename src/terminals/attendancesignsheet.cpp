/*
 * Derives the staff sign-in sheet from the pupils' sheet, so that layout, widths and fonts stay
 * those of pickUpSignSheetReport and just the wording changes.
 */
#include "attendancesignsheet.h"

#include "pickupsignsheet.h"

namespace zlv {

ReportTemplate attendanceSignSheetReport() {
    ReportTemplate report = pickUpSignSheetReport();
    // Taken before the title is overwritten, because the loop finds the printed title by comparing
    // item texts with the old one.
    const QString pupilTitle = report.title;
    report.title = QStringLiteral("ZLV幼教管理系统之教工签到表");
    const QStringList headings = {QStringLiteral("教工姓名"),  QStringLiteral("性别"),
                                  QStringLiteral("签到时间"),  QStringLiteral("教工编号"),
                                  QStringLiteral("职务"),      QStringLiteral("考勤卡ID号"),
                                  QStringLiteral("未刷卡原因")};
    for (ReportBand& band : report.bands)
        for (ReportItem& item : band.items) {
            if (item.kind == ItemKind::Text && item.text == pupilTitle)
                item.text = report.title;
            // Headings are replaced by position and the widths stay, so this list must follow the
            // column order of the pupils' sheet; the shorter of the two lists ends the loop.
            if (item.kind == ItemKind::RuledTable)
                for (int i = 0; i < item.columns.size() && i < headings.size(); ++i)
                    item.columns[i].heading = headings.at(i);
        }
    return report;
}

} // namespace zlv
