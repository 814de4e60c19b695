/*
 * Draws the program's pictures with QPainter at the size asked for, so no image files are needed.
 * The startup and banner pictures share paintSky as background and put text over it; the badge is
 * a rounded square with one glyph. Lengths are mostly fractions of the picture's size, so the
 * drawings scale with it.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zlv {
namespace {

void paintSky(QPainter& p, const QRect& r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x7e, 0xc8, 0xf2));
    sky.setColorAt(1, QColor(0xfd, 0xf6, 0xd8));
    p.fillRect(r, sky);
    // sun and a row of hills: a kindergarten morning
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xc8, 0x3d));
    const int sun = r.height() / 4;
    p.drawEllipse(QPoint(r.right() - sun - 10, r.top() + sun), sun / 2 + 4, sun / 2 + 4);
    p.setBrush(QColor(0x8f, 0xd1, 0x6a));
    // The hills are ellipses centred below the lower edge, so just their tops show. At height 200
    // this one is centred 40 pixels below the edge with a vertical radius of 66, which leaves 26
    // pixels in view.
    p.drawEllipse(QPoint(r.left() + r.width() / 4, r.bottom() + r.height() / 5), r.width() / 2,
                  r.height() / 3);
    p.setBrush(QColor(0x6b, 0xbf, 0x4e));
    p.drawEllipse(QPoint(r.right() - r.width() / 5, r.bottom() + r.height() / 4), r.width() / 2,
                  r.height() / 3);
}

} // namespace

QPixmap startupPicture(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, pixmap.rect());
    QFont title = p.font();
    title.setPixelSize(size.height() / 9);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1d, 0x4e, 0x89));
    // Cutting a fifth off the bottom moves the centred title up by a tenth of the height, and the
    // subtitle's cut at the top moves it down as much: at height 360 they centre near 144 and 216.
    p.drawText(pixmap.rect().adjusted(0, 0, 0, -size.height() / 5), Qt::AlignCenter,
               QStringLiteral("Zelvo之幼教管理系统"));
    QFont sub = p.font();
    sub.setPixelSize(size.height() / 18);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(pixmap.rect().adjusted(0, size.height() / 5, 0, 0), Qt::AlignCenter,
               QStringLiteral("V2.2 Plus   正在启动……"));
    return pixmap;
}

QPixmap bannerPicture(const QSize& size, const QString& caption) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, pixmap.rect());
    QFont f = p.font();
    f.setPixelSize(size.height() / 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1d, 0x4e, 0x89));
    p.drawText(pixmap.rect(), Qt::AlignCenter, caption);
    return pixmap;
}

QPixmap badgePicture(int size, const QColor& color, const QString& glyph) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, and the corners outside the rounded square are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(pixmap.rect().adjusted(1, 1, -1, -1), size / 4, size / 4);
    QFont f = p.font();
    f.setPixelSize(size * 3 / 5);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return pixmap;
}

} // namespace zlv
