#pragma once

#include "store/dataset.h"

#include <QCoreApplication>

namespace zlv::test {

// Stores the dataset's row as a window does: the store, then the turn of the event loop after
// it, which shows what the rules said once the store's transaction had ended.
[[nodiscard]] inline bool store(Dataset& ds) {
    const bool stored = ds.post();
    QCoreApplication::sendPostedEvents();
    return stored;
}

} // namespace zlv::test
