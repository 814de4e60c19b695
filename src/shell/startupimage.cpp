/*
 * Shows a fixed 480 by 300 picture without a frame, centred on the primary screen, until a mouse
 * press closes it.
 */
#include "startupimage.h"

#include "artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace zlv {

StartupImage::StartupImage(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("About"));
    // Closing also deletes the widget, so it must be created with new, and its pointer is dead
    // after the click.
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(480, 300);
    auto* picture = new QLabel(this);
    picture->setPixmap(startupPicture(size));
    picture->setAccessibleName(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void StartupImage::mousePressEvent(QMouseEvent*) {
    close();
}

} // namespace zlv
