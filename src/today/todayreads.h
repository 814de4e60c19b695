#pragma once

#include "presence.h"
#include "store/listingstatements.h"
#include "terminals/swipetable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zlv {

class Database;

// Whose swipes a day's attendance follows: the swipe table, the card holders it is joined to
// (on the card number, as every listing joins them) and how the holders are grouped.
struct CardHolders {
    SwipeTable swipes;
    CardJoin cards;
    QString numberColumn;
    QString nameColumn;
    QString groupColumn;
    QString noGroup;          // the group of a holder whose group column is empty
    bool classGroups = false; // groups are classes, in the class list's order (else by name)
    QString groupHeading;     // "班级", "职务"

    static CardHolders children(); // cf joined to student, by class
    static CardHolders staff();    // teachkq joined to teacherinfo, by duty
};

struct PersonOnDay {
    QString number;
    QString name;
    QString group;
    DayPresence presence;
};

struct GroupCount {
    QString group;
    int arrived = 0;
    int gone = 0;
    int here = 0;
};

// Everyone who swiped on a day, with the counts per group.
struct DayAttendance {
    QList<PersonOnDay> people; // in group order, then by name
    QList<GroupCount> groups;  // in group order, only groups with someone who arrived
    GroupCount total;
    QString error; // the engine's message when the swipes could not be read
};

// Reads the day's swipes of the holders' cards through the index on the swipe time and applies
// the arrival and pick-up rule to each holder.
[[nodiscard]] DayAttendance readDayAttendance(Database& db, const CardHolders& holders,
                                              const QDate& day);

// A pick-up card that no child holds: its swipes are stored but no listing shows them.
struct UnknownCard {
    QString card;
    QStringList terminals;
    QDateTime firstSeen;
    QDateTime lastSeen;
    int swipes = 0;
};

struct UnknownCards {
    QList<UnknownCard> cards; // most recently seen first
    QString error;
};

// Every card in `cf` that no student's `per_card` equals. The distinct card numbers are walked
// through the card index, so the cost follows the number of cards, not of swipes.
[[nodiscard]] UnknownCards readUnknownCards(Database& db);

// How many cards no child holds were swiped from `from` to `to`, both days included; empty when
// the swipes could not be read.
[[nodiscard]] std::optional<int> countUnknownCardsSeen(Database& db, const QDate& from,
                                                       const QDate& to);

// Fees taken per class: on the day and in its calendar month.
struct GroupFees {
    QString group;
    double day = 0;
    double month = 0;
};

struct FeeTotals {
    QList<GroupFees> groups; // in class order; fees of students no longer stored by themselves
    double day = 0;
    double month = 0;
    int unreadable = 0; // fees of the month whose total cannot be worked out (an amount no number)
    QString error;
};

[[nodiscard]] FeeTotals readFeeTotals(Database& db, const QDate& day);

// What the start area and the day's window show, read in one go.
struct TodayFigures {
    QDate day;
    DayAttendance children;
    DayAttendance staff;
    std::optional<int> unknownCardsThisWeek; // seen on the day or the six days before it
    FeeTotals fees;

    // The engine's messages of the reads that failed.
    QStringList errors() const;
};

[[nodiscard]] TodayFigures readToday(Database& db, const QDate& day);

// The class names in the office's order (the class list by class number).
[[nodiscard]] QStringList classOrder(Database& db);

// The group of children without a class, and of fees whose student is no longer stored.
QString withoutClass();
QString feesWithoutStudent();

} // namespace zlv
