/*
 * Turns prepared pages into drawing calls, for an image in memory, a PDF or a painter the caller
 * has set up. paintPage works in report units and knows nothing of the device; renderPage fits
 * those units to its image by scaling the painter, writePdf by choosing the resolution of the
 * writer.
 */
#include "reportpainter.h"

#include "reportfonts.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace zlv {

namespace {

constexpr qreal kPadding = 3; // between a frame and the text inside it

// The frames value is a set of bits, so a cell can have one edge without the others. QRectF
// corners lie exactly on the edge, so adjoining cells draw their shared line in the same place.
void paintFrames(QPainter& painter, const PreparedItem& item) {
    const QRectF& r = item.rect;
    if (item.frames & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frames & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.frames & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frames & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Data that Qt cannot decode draws nothing. A 400 x 300 picture in a 200 x 200 cell becomes 200 x
// 150 and is centred, with 25 left free above and below.
void paintPicture(QPainter& painter, const PreparedItem& item) {
    QImage image;
    if (!image.loadFromData(item.picture))
        return;
    QSizeF size = image.size();
    size.scale(item.rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(item.rect.center());
    painter.drawImage(target, image);
}

} // namespace

void paintPage(QPainter& painter, const PreparedPage& page, const QSet<int>& highlighted) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPen framePen(Qt::black, 1);
    // The highlighted set holds positions in page.items, so the loop needs the index. The marker
    // goes first and the frame last, which keeps text and edges visible.
    for (int i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        if (highlighted.contains(i))
            painter.fillRect(item.rect, QColor(255, 230, 0));
        if (item.isPicture()) {
            paintPicture(painter, item);
        } else if (!item.text.isEmpty()) {
            painter.setPen(Qt::black);
            painter.setFont(reportFont(item.font));
            const int flags = int(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : 0);
            painter.drawText(item.rect.adjusted(kPadding, 0, -kPadding, 0), flags, item.text);
        }
        if (item.frames != NoFrame) {
            painter.setPen(framePen);
            paintFrames(painter, item);
        }
    }
    painter.restore();
}

QImage renderPage(const PreparedReport& report, int page, qreal scale) {
    QImage image((report.pageSize * scale).toSize(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintPage(painter, report.pages.at(page));
    return image;
}

bool writePdf(const PreparedReport& report, const QString& fileName) {
    QPdfWriter writer(fileName);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Zelvo之幼教管理系统V2.2 Plus"));
    // At this resolution one painter unit is one report unit, so paintPage needs no scaling here.
    writer.setResolution(int(kReportUnitsPerInch));
    const QSizeF millimetres = report.pageSize * (25.4 / kReportUnitsPerInch);
    writer.setPageSize(QPageSize(millimetres, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < report.pages.size(); ++i) {
        // The writer starts with a page open, so a new one is asked for only from the second page
        // on.
        if (i > 0 && !writer.newPage())
            return false;
        paintPage(painter, report.pages[i]);
    }
    return painter.end();
}

} // namespace zlv
