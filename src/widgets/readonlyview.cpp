/*
 * Disables a widget and gives its disabled text roles the active colours.
 */
#include "readonlyview.h"

#include <QWidget>

namespace zlv {

QPalette readableDisabledPalette(QPalette palette) {
    // Only these four text roles change; backgrounds keep their disabled colours.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    return palette;
}

void showReadOnly(QWidget* widget) {
    widget->setEnabled(false);
    widget->setPalette(readableDisabledPalette(widget->palette()));
}

} // namespace zlv
