/*
 * Builds the search statement and its list of bound values side by side, one condition for each
 * criterion given.
 */
#include "changelogsearch.h"

#include "store/sqldialect.h"
#include "store/typedtext.h"

#include <QDateTime>

namespace zlv {

ChangeLogQuery buildChangeLogSearch(const ChangeLogCriteria& criteria) {
    // The condition that is always true lets each later one start with "and", whichever comes
    // first.
    ChangeLogQuery query{QStringLiteral("select * from changelog where 1 = 1"), {}};
    // Adds a condition and its value together, which keeps the question marks and the values in
    // the same order.
    const auto require = [&query](const QString& condition, const QVariant& value) {
        query.statement += QStringLiteral(" and ") + condition;
        query.values << value;
    };
    // times are stored as "yyyy-MM-dd HH:mm:ss": a day runs up to the next one's midnight
    if (criteria.from)
        require(QStringLiteral("logtime >= ?"), QDateTime(*criteria.from, QTime(0, 0)));
    // A last day of the 5th becomes "before the 6th at 00:00:00", so an entry at 23:59:59 on the
    // 5th is still found.
    if (criteria.to)
        require(QStringLiteral("logtime < ?"), QDateTime(criteria.to->addDays(1), QTime(0, 0)));
    if (!criteria.account.isEmpty())
        require(QStringLiteral("username = ?"), criteria.account);
    if (!criteria.table.isEmpty())
        require(QStringLiteral("tablename = ?"), criteria.table);
    if (const QString key = trimmedKey(criteria.recordKey); !key.isEmpty())
        require(QStringLiteral("recordkey like ? escape '\\'"), likeContaining(key));
    if (!criteria.action.isEmpty())
        require(QStringLiteral("action = ?"), criteria.action);
    query.statement += QStringLiteral(" order by logtime desc");
    return query;
}

} // namespace zlv
