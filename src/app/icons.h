#pragma once

#include <QIcon>
#include <QStringList>

namespace zlv {

// The program's own pictures for buttons, menus and windows: SVGs built into the program
// (":/icons/<name>.svg"), drawn at any size by Qt's SVG icon engine.
[[nodiscard]] QIcon programIcon(const QString& name);
// The application's icon for every window, the taskbar and the tray.
[[nodiscard]] QIcon applicationIcon();
// Every name programIcon knows.
[[nodiscard]] QStringList programIconNames();

} // namespace zlv
