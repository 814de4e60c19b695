#include "recordsearch.h"

#include "keyvalues.h"
#include "store/dataset.h"
#include "store/sqldialect.h"

namespace zlv {

bool searchRecords(Dataset& records, const QString& table, const QString& column,
                   const QString& value) {
    records.close();
    // table and column are fixed by the window, never typed text
    records.setStatement(
        QStringLiteral("select * from %1 where [%2] like ? escape '\\'").arg(table, column));
    // control characters count as blanks: a stray NUL must not match every row
    records.setParameters({likeContaining(trimmedKey(value))});
    return records.open();
}

bool showAllRecords(Dataset& records, const QString& table) {
    const bool hadRow = records.isActive() && !records.isEmpty();
    const Dataset::Bookmark current = records.bookmark();
    records.close();
    records.setStatement(QStringLiteral("select * from %1").arg(table));
    records.setParameters({});
    if (!records.open())
        return false;
    if (hadRow)
        records.gotoBookmark(current);
    return true;
}

QString searchCountText(int count) {
    return count > 0 ? QStringLiteral("用户您好：一共找到  %1  条记录! ").arg(count)
                     : QStringLiteral("对不起，没有找到符合条件的记录！");
}

QString showAllCountText(int count) {
    return count > 0 ? QStringLiteral("用户您好：共有  %1  条数据记录! ").arg(count)
                     : QStringLiteral("对不起，数据库中没有记录！");
}

} // namespace zlv
