#pragma once

#include <QPixmap>

namespace zlv {

// The program's own pictures, drawn at run time.
QPixmap startupPicture(const QSize& size);
QPixmap bannerPicture(const QSize& size, const QString& caption);
QPixmap badgePicture(int size, const QColor& color, const QString& glyph);

} // namespace zlv
