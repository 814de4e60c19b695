#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <deque>

namespace zlv {

// Report units: screen pixels at 96 per inch, as the report layouts are drawn.
constexpr qreal kReportUnitsPerInch = 96.0;
// A4 portrait in report units.
constexpr QSizeF kA4Portrait{793.7, 1122.5};

// A typeface as a report names it; the family is mapped to an installed font when drawn.
struct ReportFont {
    QString family = QStringLiteral("宋体");
    qreal points = 10.5;
    bool bold = false;

    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

// Frame lines of a cell.
enum Frame : int {
    NoFrame = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};

enum class ItemKind {
    Text,         // fixed text; "[field]" stands for the field's display text
    Field,        // the display text of one field
    Expression,   // arithmetic over numeric fields, e.g. "a + b - c"
    VerticalText, // a caption written top to bottom, one character per line
    Picture,      // a JPEG held in a blob field
    RuledTable,   // headings over a number of empty ruled rows
    PrintDate,    // the text followed by the date of printing
};

struct TableColumn {
    QString heading;
    qreal width = 0;
};

// One positioned item of a band; the rectangle is relative to the band's top-left corner.
struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;
    QString text; // the text, field name, expression, caption or print-date prefix
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int frames = NoFrame;
    bool wordWrap = false;
    // Ruled tables only.
    QList<TableColumn> columns;
    qreal headingHeight = 0;
    qreal rowHeight = 0;
    int rows = 0;

    static ReportItem textCell(const QRectF& rect, const QString& text);
    static ReportItem fieldCell(const QRectF& rect, const QString& field);
    static ReportItem expressionCell(const QRectF& rect, const QString& expression);
    static ReportItem verticalCaption(const QRectF& rect, const QString& caption);
    static ReportItem pictureCell(const QRectF& rect, const QString& blobField);
    static ReportItem printDateCell(const QRectF& rect, const QString& prefix);
    // Headings in a row of headingHeight, then `rows` empty rows of rowHeight, all ruled.
    static ReportItem ruledTable(const QPointF& topLeft, const QList<TableColumn>& columns,
                                 qreal headingHeight, qreal rowHeight, int rows);

    ReportItem& withFont(const ReportFont& f);
    ReportItem& aligned(Qt::Alignment a);
    ReportItem& framed(int f = FrameAll);
    ReportItem& wrapped();

    qreal bottom() const;
};

enum class BandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, PageFooter };

// Which records a master data band prints.
enum class DataRows { All, Current };

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    qreal height = 0;
    DataRows rows = DataRows::All;
    QList<ReportItem> items;

    ReportBand& add(const ReportItem& item);
    // The height the band takes: its own, or more when an item reaches further down.
    qreal extent() const;
};

// A column of a list report: the heading in the column header band, the value (a field name
// or, with `expression`, arithmetic over fields) in the master data band.
struct ListColumn {
    QString heading;
    QString value;
    qreal width = 0;
    bool expression = false;
};

struct ReportTemplate {
    QString title;
    QSizeF pageSize = kA4Portrait;
    QMarginsF margins{38, 38, 38, 38};
    std::deque<ReportBand> bands; // a band stays in place while later ones are added

    ReportBand& addBand(BandKind kind, qreal height, DataRows rows = DataRows::All);
    const ReportBand* band(BandKind kind) const;
    qreal contentWidth() const { return pageSize.width() - margins.left() - margins.right(); }
    // The title centred across the page in the titles' font ("黑体", 18 points, bold).
    ReportItem titleCell(qreal top, qreal height) const;
};

// Lays out the columns of a list side by side from `left`: framed headings across the column
// header band and framed value cells across the master data band.
void addListColumns(ReportBand& header, ReportBand& data, qreal left,
                    const QList<ListColumn>& columns, const ReportFont& headingFont,
                    const ReportFont& valueFont);

} // namespace zlv
