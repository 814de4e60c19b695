/*
 * Builds the layout of the printed contact list: a centred title, a row of captions and one data
 * row, whose bracketed texts name the contact fields. It holds no contacts itself; the address
 * book window passes it to prepareReport together with the dataset.
 */
#include "contactlistreport.h"

namespace zlv {

ReportTemplate contactListReport() {
    ReportTemplate report;
    report.title = QStringLiteral("通讯录信息列印");
    const qreal width = report.contentWidth();

    report.addBand(BandKind::ReportTitle, 56)
        .add(ReportItem::textCell({0, 4, width, 40}, report.title)
                 .withFont({QStringLiteral("宋体"), 16})
                 .aligned(Qt::AlignCenter));
    ReportBand& header = report.addBand(BandKind::ColumnHeader, 28);
    ReportBand& data = report.addBand(BandKind::MasterData, 24);
    const ReportFont plain;
    // The first six columns take 72 + 40 + 100 + 100 + 84 + 140 = 536, and the address gets the
    // rest of the content width. Changing one of them means changing 536 too.
    addListColumns(header, data, 0,
                   {{QStringLiteral("姓名"), QStringLiteral("[name]"), 72},
                    {QStringLiteral("性别"), QStringLiteral("[sex]"), 40},
                    {QStringLiteral("联系电话"), QStringLiteral("[phone1]"), 100},
                    {QStringLiteral(" 移动电话"), QStringLiteral("[mobile]"), 100},
                    {QStringLiteral("网络QQ"), QStringLiteral("[qq]"), 84},
                    {QStringLiteral("EMAIL"), QStringLiteral("[email]"), 140},
                    {QStringLiteral("联系地址"), QStringLiteral("[address]"), width - 536}},
                   plain, plain);
    return report;
}

} // namespace zlv
