/*
 * Builds the messages for a record count; zero or a negative count gives a text without a number.
 */
#include "recordsearch.h"

namespace zlv {

QString searchCountText(int count) {
    return count > 0 ? QStringLiteral("用户您好：一共找到  %1  条记录! ").arg(count)
                     : QStringLiteral("对不起，没有找到符合条件的记录！");
}

QString showAllCountText(int count) {
    return count > 0 ? QStringLiteral("用户您好：共有  %1  条数据记录! ").arg(count)
                     : QStringLiteral("对不起，数据库中没有记录！");
}

} // namespace zlv
