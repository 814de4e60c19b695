#pragma once

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace zlv {

// One search box of a terminal window: its label and the column it filters.
struct SearchBox {
    QString label;
    QString column; // qualified with the listing's alias: "b.stuid", "a.c"
};

// The listing statement a terminal window searches with.
struct SwipeListing {
    QString base;              // every swipe column and the holder's columns, "... and 1=1"
    QString timeColumn;        // qualified swipe time, the order and the date range
    QList<SearchBox> boxes;    // in the order the window shows them
    QList<int> conditionOrder; // the boxes' order in the statement

    QString fixedStatement() const {
        return base + QStringLiteral(" order by ") + timeColumn + QStringLiteral(" desc");
    }
};

// What the user filled in on the search page.
struct SwipeCriteria {
    QStringList texts; // one per box, in the window's order
    bool exactMatch = false;
    std::optional<QDate> from; // only when its picker is ticked
    std::optional<QDate> to;
};

struct SwipeQuery {
    QString statement;
    QVariantList values;
};

// The search: a condition per filled box (the text as typed for an exact match, otherwise the
// trimmed text anywhere in the column, wildcards in it taken literally), the time range only
// when both dates are given, newest swipe first. Every value is bound.
SwipeQuery buildSwipeSearch(const SwipeListing& listing, const SwipeCriteria& criteria);

// The status texts after a search or show all.
QString swipeCountText(int rows);

} // namespace zlv
