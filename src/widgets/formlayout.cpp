/*
 * Pairs a field with a buddy label whose cleaned caption becomes its accessible name, and centres
 * a window on the primary screen.
 */
#include "formlayout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace zlv {

QLabel* captionFor(const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    QString name = caption.simplified().remove(QLatin1Char('&'));
    // A loop, since ASCII and full-width colons may both end a caption: "姓名：:" becomes "姓名".
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xff1a)))
        name.chop(1);
    field->setAccessibleName(name);
    return label;
}

void centreOnScreen(QWidget& window) {
    window.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
}

} // namespace zlv
