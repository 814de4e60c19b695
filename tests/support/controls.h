#pragma once

#include <QString>
#include <QWidget>

namespace zlv::test {

// The control of `window` that a user's tools reach by its accessible name (a box's caption, a
// button's text, a list's title). A name that no control or two controls of that type carry
// ends the run: the test no longer matches the window.
template <typename Control = QWidget>
[[nodiscard]] Control* control(const QWidget& window, QStringView name) {
    Control* found = nullptr;
    for (Control* each : window.findChildren<Control*>()) {
        if (each->accessibleName() != name)
            continue;
        if (found)
            qFatal("two controls are named \"%s\"", qPrintable(name.toString()));
        found = each;
    }
    if (!found)
        qFatal("no control is named \"%s\"", qPrintable(name.toString()));
    return found;
}

} // namespace zlv::test
