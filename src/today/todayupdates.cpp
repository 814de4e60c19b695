/*
 * Keeps one relay per data module, as its direct child, found again by type.
 */
#include "todayupdates.h"

#include "store/datamodule.h"

namespace zlv {

TodayUpdates& TodayUpdates::of(DataModule& dm) {
    if (auto* existing = dm.findChild<TodayUpdates*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TodayUpdates(&dm);
}

} // namespace zlv
