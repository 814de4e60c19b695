#pragma once

#include <QString>

namespace zlv {

// How a swipe table meets the people who hold its cards: the swipe's card number equals the
// holder's card column. Every listing, search and count of swipes by holder joins them so.
struct CardJoin {
    QString swipes;     // the swipe table
    QString swipeCard;  // its card number column
    QString holders;    // the table of the people holding the cards
    QString holderCard; // their card number column

    // "s.c=h.per_card" for the swipe table read as `swipeAlias` and the holders as `holderAlias`
    [[nodiscard]] QString condition(const QString& swipeAlias, const QString& holderAlias) const;

    static CardJoin pickUp();     // cf.c to student.per_card
    static CardJoin attendance(); // teachkq.cardnum to teacherinfo.kqnum
};

// The listings shared by the data module's datasets and the searches that replace their
// statements. Each is its join alone, conditions following with "and"; the order is the
// caller's.

// Every pick-up swipe (a, the cf row) with the child whose card it is (b).
[[nodiscard]] QString pickUpListing();
// Every attendance swipe (a, the teachkq row) with the staff member whose card it is (b).
[[nodiscard]] QString attendanceListing();
// Every fee paid (a, the charge row) with its child's name and class (b).
[[nodiscard]] QString feeListing();

} // namespace zlv
