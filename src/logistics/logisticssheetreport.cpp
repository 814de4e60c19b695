/*
 * Lays out the one-page form for a single purchase or repair. The public functions describe the
 * form as rows of captioned cells plus a remark, and sheetReport turns that into framed items at
 * computed positions. It works downwards with a running top: the rows first, then the tall remark
 * cell, then the lines for seal and date inside it.
 */
#include "logisticssheetreport.h"

namespace zlv {
namespace {

// Row height, caption width and remark height use the same units as the report's content width.
constexpr qreal kRow = 34;
constexpr qreal kCaption = 86;
constexpr qreal kRemarkHeight = 560;
const ReportFont kCaptionFont{QStringLiteral("黑体"), 10.5};
const ReportFont kValueFont{QStringLiteral("宋体"), 10.5};

// A caption and its value, taking `span` of the three places of a form row.
struct SheetCell {
    QString caption;
    QString value; // "[field]"
    // The spans of a row should add up to 3, or its right edge will not line up with the other
    // rows.
    int span = 1;
};

struct SheetLayout {
    QString title;
    QList<QList<SheetCell>> rows;
    QString remarkCaption; // written one character per line
    QString remark;        // the remark cell's text
};

// Bracketed names such as [id] are put into the cells as they are; nothing is looked up in a
// dataset here.
ReportTemplate sheetReport(const SheetLayout& layout) {
    ReportTemplate report;
    report.title = layout.title;
    const qreal width = report.contentWidth();
    const qreal place = width / 3;
    report.addBand(BandKind::ReportTitle, 64)
        .add(report.titleCell(8, 40).withFont({QStringLiteral("黑体"), 16, true}));

    // The height starts at 0 because it depends on the number of rows; it is set once the remark
    // cell has been placed. DataRows::Current ties the band to the current record instead of the
    // whole log.
    ReportBand& body = report.addBand(BandKind::MasterData, 0, DataRows::Current);
    qreal top = 0;
    for (const QList<SheetCell>& row : layout.rows) {
        qreal left = 0;
        for (const SheetCell& cell : row) {
            body.add(ReportItem::textCell({left, top, kCaption, kRow}, cell.caption)
                         .withFont(kCaptionFont)
                         .aligned(Qt::AlignCenter)
                         .framed());
            // The caption's width is taken from the cell's own share. With a content width of 720
            // a place is 240, so the value gets 154 for span 1, 394 for span 2 and 634 for span 3.
            const qreal valueWidth = cell.span * place - kCaption;
            body.add(ReportItem::textCell({left + kCaption, top, valueWidth, kRow}, cell.value)
                         .withFont(kValueFont)
                         .wrapped()
                         .framed());
            left += cell.span * place;
        }
        top += kRow;
    }
    body.add(ReportItem::verticalCaption({0, top, kCaption, kRemarkHeight}, layout.remarkCaption)
                 .withFont(kCaptionFont)
                 .aligned(Qt::AlignCenter)
                 .framed());
    // Starts where the row captions end and reaches the right edge, so the remark lines up with
    // the cells above.
    body.add(ReportItem::textCell({kCaption, top, width - kCaption, kRemarkHeight}, layout.remark)
                 .withFont(kValueFont)
                 .aligned(Qt::AlignLeft | Qt::AlignTop)
                 .wrapped()
                 .framed());
    // Six rows of 34 put top at 204, which makes the band 764 high. Adding a row moves the remark
    // down and increases the height by 34.
    body.height = top + kRemarkHeight;
    // the seal and the date go in the remark cell's bottom right corner
    const qreal foot = top + kRemarkHeight - 72;
    // Both lines end 20 short of the right edge. With six rows the seal starts at 692 and the date
    // at 722, ending 18 above the bottom of the cell. They have no frame, so they appear as part
    // of the remark cell.
    body.add(ReportItem::textCell({width - 220, foot, 200, 24}, QStringLiteral("(单位盖章)"))
                 .withFont(kValueFont)
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    body.add(ReportItem::textCell({width - 220, foot + 30, 200, 24}, QStringLiteral("年   月   日"))
                 .withFont(kValueFont)
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    return report;
}

} // namespace

// Each inner list is one printed row. The shop takes two places beside the phone number, while
// address and reason fill a row each.
ReportTemplate purchaseSheetReport() {
    return sheetReport({QStringLiteral("幼儿园采购信息表"),
                        {{{QStringLiteral("采购编号"), QStringLiteral("[id]")},
                          {QStringLiteral("物品名称"), QStringLiteral("[bname]")},
                          {QStringLiteral("物品类别"), QStringLiteral("[sorts]")}},
                         {{QStringLiteral("物品品牌"), QStringLiteral("[fashion]")},
                          {QStringLiteral("购买数量"), QStringLiteral("[bnum]")},
                          {QStringLiteral("购买日期"), QStringLiteral("[bdate]")}},
                         {{QStringLiteral("发票编号"), QStringLiteral("[billno]")},
                          {QStringLiteral("购买经手人"), QStringLiteral("[bman]")},
                          {QStringLiteral("购买价格"), QStringLiteral("[price]")}},
                         {{QStringLiteral("购买商店"), QStringLiteral("[corp]"), 2},
                          {QStringLiteral("商家电话"), QStringLiteral("[corpphone]")}},
                         {{QStringLiteral("采购地点"), QStringLiteral("[baddress]"), 3}},
                         {{QStringLiteral("采购原因"), QStringLiteral("[breason]"), 3}}},
                        QStringLiteral("采购信息备注"),
                        QStringLiteral("\n   [remark]")});
}

// Also comes to six rows, so the remark starts at the same height as on the purchase form. The
// price shares a row with the address here, because the third row holds the purchase date next to
// the invoice number and the handler.
ReportTemplate repairSheetReport() {
    return sheetReport({QStringLiteral("幼儿园维修信息表"),
                        {{{QStringLiteral("维修编号"), QStringLiteral("[id]")},
                          {QStringLiteral("维修物品"), QStringLiteral("[rname]")},
                          {QStringLiteral("物品类别"), QStringLiteral("[rsorts]")}},
                         {{QStringLiteral("物品品牌"), QStringLiteral("[fashion]")},
                          {QStringLiteral("维修数量"), QStringLiteral("[bnum]")},
                          {QStringLiteral("维修日期"), QStringLiteral("[wdate]")}},
                         {{QStringLiteral("维修发票号"), QStringLiteral("[billno]")},
                          {QStringLiteral("维修经手人"), QStringLiteral("[bman]")},
                          {QStringLiteral("购买日期"), QStringLiteral("[bdate]")}},
                         {{QStringLiteral("维修商店"), QStringLiteral("[corp]"), 2},
                          {QStringLiteral("商家电话"), QStringLiteral("[corpphone]")}},
                         {{QStringLiteral("维修地点"), QStringLiteral("[baddress]"), 2},
                          {QStringLiteral("维修价格"), QStringLiteral("[price]")}},
                         {{QStringLiteral("维修原因"), QStringLiteral("[breason]"), 3}}},
                        QStringLiteral("维修信息备注"),
                        QStringLiteral("  [remark]")});
}

} // namespace zlv
