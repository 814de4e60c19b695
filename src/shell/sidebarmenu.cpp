/*
 * Paints a coloured bar beside the entries of a menu; the upright text is drawn once into a pixmap
 * and reused by each paintEvent().
 */
#include "sidebarmenu.h"

#include <QPainter>

namespace zlv {
namespace {

// The upright product name, white on a transparent ground.
QPixmap sideBarPicture() {
    const QString text = QStringLiteral("Zelvo 幼教");
    QFont font;
    font.setBold(true);
    font.setPixelSize(SideBarMenu::barWidth - 8);
    const QFontMetrics metrics(font);
    QPixmap picture(SideBarMenu::barWidth, metrics.horizontalAdvance(text) + 8);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::white);
    // After the turn by -90 degrees the text runs upwards from here with its tops pointing left,
    // so the baseline sits right of the middle to centre the letters.
    p.translate(picture.width() / 2 + metrics.ascent() / 2 - 2, picture.height() - 4);
    p.rotate(-90);
    p.drawText(0, 0, text);
    return picture;
}

} // namespace

SideBarMenu::SideBarMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
    , m_picture(sideBarPicture()) {
    // Keeps the entries clear of the bar.
    setContentsMargins(barWidth, 0, 0, 0);
}

void SideBarMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    QPainter p(this);
    const int height = this->height();
    constexpr int bands = 256;
    for (int band = 0; band < bands; ++band) {
        // Neighbouring bands share an edge, so rounding leaves no gap: at height 300, band 0
        // covers 0 to 1 and band 255 covers 298 to 300.
        const int top = band * height / bands;
        const int bottom = (band + 1) * height / bands;
        p.fillRect(0, top, barWidth, bottom - top, QColor(band, 0, 0));
    }
    if (height >= m_picture.height())
        p.drawPixmap((barWidth - m_picture.width()) / 2, height - m_picture.height(), m_picture);
}

} // namespace zlv
