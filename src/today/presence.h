#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

namespace zlv {

// Where a card holder is on a day, as the swipes of that day tell.
enum class Presence {
    Absent, // no swipe that day
    Here,   // arrived and not yet gone (picked up, or left work)
    Gone,   // arrived and gone again
};

struct DayPresence {
    Presence state = Presence::Absent;
    int swipes = 0;      // distinct swipes that day
    QDateTime arrival;   // the first swipe of the day
    QDateTime lastSwipe; // the latest swipe of the day
};

// The arrival and pick-up rule, the one place it is written: of the swipes of `day` (swipes on
// other days are ignored, whatever terminal took them), the first is the arrival and every later
// one toggles between gone and here again. Two swipes in the same second are one swipe read
// twice, never a pick-up.
[[nodiscard]] DayPresence presenceOn(const QDate& day, QList<QDateTime> swipes);

} // namespace zlv
