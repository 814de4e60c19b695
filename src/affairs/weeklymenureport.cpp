/*
 * Describes the printed weekly menu as a template: a title band with the period, and one data band
 * holding the whole table as framed cells. The cells carry field names in brackets rather than
 * dishes, so the template itself needs no dataset.
 */
#include "weeklymenureport.h"

#include "weeklymenu.h"

namespace zlv {

ReportTemplate weeklyMenuReport() {
    ReportTemplate report;
    report.title = QStringLiteral("幼儿园每周菜谱信息");
    const qreal width = report.contentWidth();
    const ReportFont plain{QStringLiteral("宋体"), 11};

    ReportBand& title = report.addBand(BandKind::ReportTitle, 110);
    title.add(ReportItem::textCell({0, 8, width, 36}, report.title)
                  .withFont({QStringLiteral("宋体"), 16})
                  .aligned(Qt::AlignCenter));
    // The bracketed names are the columns that the dialog's two date boxes edit.
    title.add(ReportItem::textCell({width - 220, 56, 220, 20}, QStringLiteral("开始时间：[setday]"))
                  .withFont(plain));
    title.add(ReportItem::textCell({width - 220, 80, 220, 20}, QStringLiteral("结束时间：[endday]"))
                  .withFont(plain));

    // the day column about a third as wide as a dish column (wide enough for the corner
    // caption on one line); a day row three header rows high
    const qreal dayWidth = 80;
    // The three dish columns share what the day column leaves: a content width of 680 gives (680 -
    // 80) / 3 = 200 each, starting at 80, 280 and 480.
    const qreal dishWidth = (width - dayWidth) / 3;
    const qreal headerHeight = 34;
    const qreal dayHeight = headerHeight * 3;
    // One band holds the whole table, 34 + 5 * 102 = 544 high, because a menu is a single record
    // with a column per dish, not a row per day.
    ReportBand& data =
        report.addBand(BandKind::MasterData, headerHeight + 5 * dayHeight, DataRows::Current);
    auto cell = [&](qreal left, qreal top, qreal w, qreal h, const QString& text) {
        data.add(ReportItem::textCell({left, top, w, h}, text)
                     .withFont(plain)
                     .aligned(Qt::AlignCenter)
                     .framed()
                     .wrapped());
    };
    cell(0, 0, dayWidth, headerHeight, menuCornerCaption());
    // In the order of MenuMeal, as the same index is cast to it for the dish cells.
    const QStringList headings{QStringLiteral("点心"), QStringLiteral("午餐"),
                               QStringLiteral("晚餐")};
    for (int meal = 0; meal < 3; ++meal)
        cell(dayWidth + meal * dishWidth, 0, dishWidth, headerHeight, headings[meal]);
    for (int day = 0; day < 5; ++day) {
        const qreal top = headerHeight + day * dayHeight;
        cell(0, top, dayWidth, dayHeight, menuDayNames()[day]);
        // The text is a placeholder built from the field name, from "[b1]" for Monday's snack to
        // "[s5]" for Friday's supper.
        for (int meal = 0; meal < 3; ++meal)
            cell(dayWidth + meal * dishWidth, top, dishWidth, dayHeight,
                 u'[' + menuDishField(MenuMeal(meal), day + 1) + u']');
    }
    return report;
}

} // namespace zlv
