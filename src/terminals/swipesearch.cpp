/*
 * Turns a listing and the user's criteria into SQL text plus bound values, and words the resulting
 * row count. Text and values grow in step, so the nth value belongs to the nth placeholder added
 * to the base.
 */
#include "swipesearch.h"

#include "store/sqldialect.h"
#include "store/typedtext.h"

#include <QDateTime>

namespace zlv {
SwipeQuery buildSwipeSearch(const SwipeListing& listing, const SwipeCriteria& criteria) {
    SwipeQuery query{listing.base, {}};
    // With order {1, 0} and texts {"7", "Li"}, box 1's condition and "Li" come first; value()
    // gives an empty text for a missing entry, which is skipped.
    for (const int box : listing.conditionOrder) {
        const QString text = criteria.texts.value(box);
        if (text.isEmpty())
            continue;
        const QString& column = listing.boxes.at(box).column;
        if (criteria.exactMatch) {
            query.statement += QStringLiteral(" and ") + equalsIgnoringCase(column);
            query.values << text;
        } else {
            query.statement += QStringLiteral(" and %1 like ? escape '\\'").arg(column);
            query.values << likeContaining(trimmedKey(text));
        }
    }
    if (criteria.from && criteria.to) {
        query.statement += QStringLiteral(" and %1 >= ? and %1 <= ?").arg(listing.timeColumn);
        query.values << QDateTime(*criteria.from, QTime(0, 0))
                     << QDateTime(*criteria.to, QTime(0, 0));
    }
    query.statement += QStringLiteral(" order by %1 desc").arg(listing.timeColumn);
    return query;
}

// A count of zero or below gives the not-found text.
QString swipeCountText(int rows) {
    if (rows > 0)
        return QStringLiteral("用户您好：共有  ") + QString::number(rows) +
               QStringLiteral("  条数据记录! ");
    return QStringLiteral("对不起，没有找到相关记录！");
}

} // namespace zlv
