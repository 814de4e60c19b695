/*
 * Works out a holder's state on one day from the number of distinct swipes on it.
 */
#include "presence.h"

#include <algorithm>

namespace zlv {

DayPresence presenceOn(const QDate& day, QList<QDateTime> swipes) {
    swipes.removeIf([&day](const QDateTime& swipe) { return swipe.date() != day; });
    // Sorting comes first because std::unique drops only neighbouring duplicates, and first() and
    // last() rely on the order too.
    std::sort(swipes.begin(), swipes.end());
    swipes.erase(std::unique(swipes.begin(), swipes.end()), swipes.end());
    DayPresence presence;
    presence.swipes = int(swipes.size());
    // No swipe leaves the state Absent and both times invalid.
    if (swipes.isEmpty())
        return presence;
    presence.arrival = swipes.first();
    presence.lastSwipe = swipes.last();
    // Swipes at 08:00:05, again 08:00:05 and 16:30:00 leave two distinct ones, an even count, so
    // the holder is gone; a third at 16:40:00 would mean here again.
    presence.state = swipes.size() % 2 == 1 ? Presence::Here : Presence::Gone;
    return presence;
}

} // namespace zlv
