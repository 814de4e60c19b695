#pragma once

#include <QPalette>

class QWidget;

namespace zlv {

// The palette for groups a user may read but not change: Qt greys disabled texts out, which on
// a grey window leaves them hard to read, so the disabled texts take the active colours.
[[nodiscard]] QPalette readableDisabledPalette(QPalette palette);

// Disables the widget and everything in it (nothing there can be changed) and keeps its texts
// readable.
void showReadOnly(QWidget* widget);

} // namespace zlv
