/*
 * Assembles report templates from bands and cells. A one-record form starts with addFormBody(),
 * whose returned band then takes the pairs and rows, each placed by coordinates the caller
 * supplies; recordListReport() builds a complete list template by itself.
 */
#include "formreport.h"

namespace zlv {

ReportBand& addFormBody(ReportTemplate& report, const QString& title) {
    report.title = title;
    report.addBand(BandKind::ReportTitle, 64).add(report.titleCell(8, 40));
    // Restricted to the current record, so the form is not repeated for the dataset's other rows.
    ReportBand& body = report.addBand(BandKind::MasterData, 900, DataRows::Current);
    // With a content width of 720 the photo starts at 600 and is 96 high; rows above 96 must end
    // at 600 to stay clear of it.
    const qreal left = report.contentWidth() - kFormPhotoWidth;
    body.add(
        ReportItem::pictureCell({left, 0, kFormPhotoWidth, 3 * kFormRow}, QStringLiteral("pic"))
            .framed());
    return body;
}

void addFormPair(ReportBand& band, qreal left, qreal top, qreal valueWidth, const QString& caption,
                 const QString& value, qreal height) {
    band.add(ReportItem::textCell({left, top, kFormCaption, height}, caption)
                 .aligned(Qt::AlignCenter)
                 .framed());
    band.add(ReportItem::textCell({left + kFormCaption, top, valueWidth, height}, value)
                 .wrapped()
                 .framed());
}

// Three cells over a width of 600 get 200 each: an 80 caption and a 120 value, starting at 0, 200
// and 400. Each share must exceed kFormCaption, or no room is left for the value. An empty list
// adds nothing.
void addFormRow(ReportBand& band, qreal top, qreal width,
                const QList<std::pair<QString, QString>>& cells) {
    const qreal share = width / qreal(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i)
        addFormPair(band, qreal(i) * share, top, share - kFormCaption, cells[i].first,
                    cells[i].second);
}

void addFormTallRow(ReportBand& band, qreal top, qreal width, const QString& caption,
                    const QString& value, qreal height) {
    band.add(ReportItem::verticalCaption({0, top, kFormCaption, height}, caption).framed());
    band.add(ReportItem::textCell({kFormCaption, top, width - kFormCaption, height}, value)
                 .aligned(Qt::AlignLeft | Qt::AlignTop)
                 .wrapped()
                 .framed());
}

ReportTemplate recordListReport(const QString& title, const QList<ListColumn>& columns) {
    ReportTemplate report;
    report.title = title;
    report.addBand(BandKind::ReportTitle, 56).add(report.titleCell(4, 40));
    ReportBand& header = report.addBand(BandKind::ColumnHeader, 28);
    ReportBand& data = report.addBand(BandKind::MasterData, 24);
    // One call fills both bands from the same column list, which keeps headings and values
    // aligned.
    addListColumns(header, data, 0, columns, {QStringLiteral("黑体"), 10.5, true},
                   {QStringLiteral("宋体"), 10.5});
    return report;
}

} // namespace zlv
