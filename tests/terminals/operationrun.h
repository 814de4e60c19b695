#pragma once

#include "terminals/terminaloperations.h"

#include <QEventLoop>

namespace zlv::test {

// Runs one terminal operation to its end, as the window's event loop would: the talk runs on
// the terminal's thread and what it says is taken here until the operation is no longer busy.
inline void runOperation(TerminalOperations& operations, void (TerminalOperations::*operation)()) {
    QEventLoop loop;
    QObject::connect(&operations, &TerminalOperations::busyChanged, &loop, [&loop](bool busy) {
        if (!busy)
            loop.quit();
    });
    (operations.*operation)();
    if (!operations.busy())
        return; // ended before it needed the terminal
    loop.exec();
}

} // namespace zlv::test
