/*
 * Lists the fields by which notices and contacts can be searched, and hands a chosen field to the
 * general column search.
 */
#include "containssearch.h"

namespace zlv {

const QList<ListSearchField>& noticeSearchFields() {
    static const QList<ListSearchField> fields{
        {QStringLiteral("按日期查询"), QStringLiteral("date"), true},
        {QStringLiteral("按类别查询"), QStringLiteral("sort")},
        {QStringLiteral("按主题查询"), QStringLiteral("caption")},
    };
    return fields;
}

const QList<ListSearchField>& contactSearchFields() {
    // Built once, on the first call, so a reference to an entry stays valid between calls. The
    // birth entry sets isDate, which the search receives along with the column.
    static const QList<ListSearchField> fields{
        {QStringLiteral("按姓名"), QStringLiteral("name")},
        {QStringLiteral("按性别"), QStringLiteral("sex")},
        {QStringLiteral("按出生年月"), QStringLiteral("birth"), true},
        {QStringLiteral("按联系电话"), QStringLiteral("phone1")},
        {QStringLiteral("按移动电话"), QStringLiteral("mobile")},
        {QStringLiteral("按网络QQ"), QStringLiteral("qq")},
        {QStringLiteral("按EMAIL"), QStringLiteral("email")},
    };
    return fields;
}

bool searchContaining(Dataset& dataset, const QString& table, const ListSearchField& field,
                      const QString& text) {
    // Five arguments select the overload that takes a column name, so this is not a recursive
    // call.
    return searchContaining(dataset, table, field.column, text, field.isDate);
}

} // namespace zlv
