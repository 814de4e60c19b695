/*
 * Builds the parts of a report template: cells of the various kinds, bands that hold them and
 * lookups on the finished template. The cell makers set kind, rectangle and text, and chained
 * setters then change the looks. Rectangles are relative to the band, and the band's extent
 * follows from them, which decides how much room it takes on a page.
 */
#include "reporttemplate.h"

#include <algorithm>

namespace zlv {

namespace {

// What the text means depends on the kind: a caption, a field name, an expression or the words
// before the print date. Members not set here keep their defaults.
ReportItem makeItem(ItemKind kind, const QRectF& rect, const QString& text) {
    ReportItem item;
    item.kind = kind;
    item.rect = rect;
    item.text = text;
    return item;
}

} // namespace

ReportItem ReportItem::textCell(const QRectF& rect, const QString& text) {
    return makeItem(ItemKind::Text, rect, text);
}

ReportItem ReportItem::fieldCell(const QRectF& rect, const QString& field) {
    return makeItem(ItemKind::Field, rect, field);
}

ReportItem ReportItem::expressionCell(const QRectF& rect, const QString& expression) {
    ReportItem item = makeItem(ItemKind::Expression, rect, expression);
    item.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return item;
}

ReportItem ReportItem::verticalCaption(const QRectF& rect, const QString& caption) {
    ReportItem item = makeItem(ItemKind::VerticalText, rect, caption);
    item.alignment = Qt::AlignCenter;
    return item;
}

ReportItem ReportItem::pictureCell(const QRectF& rect, const QString& blobField) {
    return makeItem(ItemKind::Picture, rect, blobField);
}

ReportItem ReportItem::printDateCell(const QRectF& rect, const QString& prefix) {
    return makeItem(ItemKind::PrintDate, rect, prefix);
}

// The rectangle is worked out from the parts: columns of 60, 80 and 100 with a heading of 30 and
// five rows of 20 give 240 x 130. The cells are made later, but the band needs this height to
// reserve the room.
ReportItem ReportItem::ruledTable(const QPointF& topLeft, const QList<TableColumn>& columns,
                                  qreal headingHeight, qreal rowHeight, int rows) {
    qreal width = 0;
    for (const TableColumn& c : columns)
        width += c.width;
    ReportItem item =
        makeItem(ItemKind::RuledTable,
                 QRectF(topLeft, QSizeF(width, headingHeight + rowHeight * rows)), QString());
    item.alignment = Qt::AlignCenter;
    item.frames = FrameAll;
    item.columns = columns;
    item.headingHeight = headingHeight;
    item.rowHeight = rowHeight;
    item.rows = rows;
    return item;
}

// The setters change the item in place and return it for chaining. On a temporary the result must
// be copied within the same statement, as titleCell does by returning a value.
ReportItem& ReportItem::withFont(const ReportFont& f) {
    font = f;
    return *this;
}

ReportItem& ReportItem::aligned(Qt::Alignment a) {
    alignment = a;
    return *this;
}

ReportItem& ReportItem::framed(int f) {
    frames = f;
    return *this;
}

ReportItem& ReportItem::wrapped() {
    wordWrap = true;
    return *this;
}

qreal ReportItem::bottom() const {
    return rect.bottom();
}

ReportBand& ReportBand::add(const ReportItem& item) {
    items << item;
    return *this;
}

// A band of height 20 with an item ending at 36 takes 36; items that end higher leave the 20 as it
// is.
qreal ReportBand::extent() const {
    qreal h = height;
    for (const ReportItem& item : items)
        h = std::max(h, item.bottom());
    return h;
}

// Bands of the same kind are printed in the order in which they were added.
ReportBand& ReportTemplate::addBand(BandKind kind, qreal height, DataRows rows) {
    return bands.emplace_back(ReportBand{kind, height, rows, {}});
}

// Gives the first band of the kind, so a second page footer would not be found. Callers must
// expect a null pointer.
const ReportBand* ReportTemplate::band(BandKind kind) const {
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// The left edge 0 is the page margin once the band is placed.
ReportItem ReportTemplate::titleCell(qreal top, qreal height) const {
    return ReportItem::textCell({0, top, contentWidth(), height}, title)
        .withFont({QStringLiteral("黑体"), 18, true})
        .aligned(Qt::AlignCenter);
}

void addListColumns(ReportBand& header, ReportBand& data, qreal left,
                    const QList<ListColumn>& columns, const ReportFont& headingFont,
                    const ReportFont& valueFont) {
    // Headings hang at the lower edge of the header: a height of 60 puts them at 36 and leaves the
    // space above for other cells. The header should be at least 24 high, or they start above the
    // band.
    const qreal headerTop = header.height - 24;
    for (const ListColumn& c : columns) {
        header.add(ReportItem::textCell(QRectF(left, headerTop, c.width, 24), c.heading)
                       .withFont(headingFont)
                       .aligned(Qt::AlignCenter)
                       .framed());
        const QRectF cell(left, 0, c.width, data.height);
        ReportItem value = c.expression ? ReportItem::expressionCell(cell, c.value)
                                        : ReportItem::textCell(cell, c.value);
        data.add(value.withFont(valueFont).framed());
        // Heading and value share the same left edge and width, so moving on once keeps both bands
        // in line.
        left += c.width;
    }
}

} // namespace zlv
