/*
 * Builds the report templates of both terminal windows. The two swipe lists hand a title and their
 * columns to one shared builder, which centres the table and lays out title, print date, headings
 * and data rows. The staff sign sheet starts as the pupils' blank sheet and gets its own title and
 * headings, so it follows that sheet's layout.
 */
#include "terminalreports.h"

#include "reports/kaoqinform_signsheet.h"

namespace zlv {
namespace {

// The widths are summed first because the table is centred by the space they leave: the seven
// pupil columns add up to 561, so left becomes (content width - 561) / 2. Columns wider together
// than the content width would make left negative.
ReportTemplate swipeList(const QString& title, const QList<ListColumn>& columns) {
    ReportTemplate report;
    report.title = title;
    const qreal width = report.contentWidth();
    qreal tableWidth = 0;
    for (const ListColumn& column : columns)
        tableWidth += column.width;
    const qreal left = (width - tableWidth) / 2;
    ReportBand& band = report.addBand(BandKind::ReportTitle, 80);
    band.add(ReportItem::textCell({0, 8, width, 36}, title)
                 .withFont({QStringLiteral("黑体"), 18, true})
                 .aligned(Qt::AlignCenter));
    // The cell spans the table, not the page, so the right-aligned date ends level with the last
    // column.
    band.add(ReportItem::printDateCell({left, 52, tableWidth, 22}, QStringLiteral("打印日期："))
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    ReportBand& header = report.addBand(BandKind::ColumnHeader, 24);
    ReportBand& data = report.addBand(BandKind::MasterData, 22);
    addListColumns(header, data, left, columns, {QStringLiteral("宋体"), 10.5, true},
                   {QStringLiteral("宋体"), 10.5});
    return report;
}

} // namespace

ReportTemplate kaoqinformList() {
    return swipeList(QStringLiteral("ZLV幼教管理系统之学生接送信息表"),
                     {{QStringLiteral("学生姓名"), QStringLiteral("[name]"), 73},
                      {QStringLiteral("性别"), QStringLiteral("[性别]"), 35},
                      {QStringLiteral("刷卡时间"), QStringLiteral("[b]"), 139},
                      {QStringLiteral("学号"), QStringLiteral("[stuid]"), 65},
                      {QStringLiteral("所在班级"), QStringLiteral("[所在班级]"), 73},
                      {QStringLiteral("接送卡ID号"), QStringLiteral("[per_id]"), 109},
                      {QStringLiteral("刷卡机号"), QStringLiteral("[d]"), 67}});
}

ReportTemplate teachkqformList() {
    return swipeList(QStringLiteral("ZLV幼教系统之教工考勤信息表"),
                     {{QStringLiteral("员工姓名"), QStringLiteral("[name]"), 73},
                      {QStringLiteral("刷卡时间"), QStringLiteral("[hhmmss]"), 139},
                      {QStringLiteral("教工编号"), QStringLiteral("[teachid]"), 65},
                      {QStringLiteral("职务"), QStringLiteral("[duty]"), 73},
                      {QStringLiteral("考勤卡ID号"), QStringLiteral("[kqid]"), 109},
                      {QStringLiteral("刷卡机号"), QStringLiteral("[eqipnum]"), 67}});
}

ReportTemplate teachkqformSignSheet() {
    ReportTemplate report = kaoqinformSignSheet();
    // Kept before report.title changes, since the loop below finds the title item by comparing its
    // text with the old title.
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
            // Headings go in by position, up to the shorter of the two lists. A column inserted in
            // the pupils' sheet would shift the staff headings after it.
            if (item.kind == ItemKind::RuledTable)
                for (int i = 0; i < item.columns.size() && i < headings.size(); ++i)
                    item.columns[i].heading = headings.at(i);
        }
    return report;
}

} // namespace zlv
