/*
 * Turns the input of a query page into one parameterised statement and words the line shown for
 * the row count. buildQuerySearch() starts from the page's base statement and walks boxes and
 * texts by the same index, adding placeholders and their values together so that both stay in
 * step. The base statement must already hold a where clause, because each condition starts with
 * "and".
 */
#include "querysearch.h"

#include "store/sqldialect.h"
#include "store/typedtext.h"

#include <QDateTime>
#include <QLocale>

namespace zlv {
namespace {

// The number in an amount box; 0 when the box is empty or holds no number.
double amountOf(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : 0;
}

} // namespace

QueryStatement buildQuerySearch(const QueryPageSetup& page, const QueryInput& input) {
    QueryStatement query{page.baseStatement, {}};
    for (int i = 0; i < page.boxes.size(); ++i) {
        const QString text = input.texts.value(i);
        const CriteriaBox& box = page.boxes.at(i);
        if (text.isEmpty() || (box.kind == BoxKind::Amount && amountOf(text) == 0))
            continue;
        // Without exact match an amount takes the text branch below, so 12 also finds 120; here
        // "12.50" is bound as the number 12.5.
        if (input.exactMatch && box.kind == BoxKind::Amount) {
            query.statement += QStringLiteral(" and %1 = ?").arg(box.column);
            query.values << amountOf(text);
        } else if (input.exactMatch) {
            query.statement += QStringLiteral(" and ") + equalsIgnoringCase(box.column);
            query.values << text;
        } else {
            query.statement += QStringLiteral(" and %1 like ? escape '\\'").arg(box.column);
            query.values << likeContaining(trimmedKey(text));
        }
    }
    if (input.from && input.to && !page.rangeColumns.isEmpty()) {
        // The reference keeps the temporary returned by value() alive; an index out of range falls
        // back to the first column.
        const QString& column =
            page.rangeColumns.value(input.rangeColumn, page.rangeColumns.first()).column;
        // the whole of the last day: a stored time of day on it is still inside the range
        query.statement += QStringLiteral(" and %1 >= ? and %1 < ?").arg(column);
        // For 1 to 3 May the bounds are 1 May 00:00 and, excluded, 4 May 00:00.
        query.values << QDateTime(*input.from, QTime(0, 0))
                     << QDateTime(input.to->addDays(1), QTime(0, 0));
    }
    return query;
}

QString queryResultLine(int rows, bool offersDetails) {
    if (rows <= 0)
        return QStringLiteral("对不起，没有找到符合条件的记录，请检查一下查询条件是否有误！");
    return QStringLiteral("用户您好：一共找到  ") + QString::number(rows) +
           (offersDetails ? QStringLiteral("  条记录!  双击可以查看详细信息。")
                          : QStringLiteral("  条记录!  "));
}

} // namespace zlv
