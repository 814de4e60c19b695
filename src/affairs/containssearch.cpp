#include "containssearch.h"

#include "store/dataset.h"
#include "store/sqldialect.h"
#include "store/typedtext.h"

namespace zlv {

const QList<SearchField>& noticeSearchFields() {
    static const QList<SearchField> fields{
        {QStringLiteral("按日期查询"), QStringLiteral("date"), true},
        {QStringLiteral("按类别查询"), QStringLiteral("sort")},
        {QStringLiteral("按主题查询"), QStringLiteral("caption")},
    };
    return fields;
}

const QList<SearchField>& contactSearchFields() {
    static const QList<SearchField> fields{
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

bool searchContaining(Dataset& dataset, const QString& table, const SearchField& field,
                      const QString& text) {
    // table and column come from the fixed lists above, never from typed text; dates are
    // stored as "yyyy-MM-dd HH:mm:ss" and shown without the midnight time
    const QString column = QStringLiteral("[%1]").arg(field.column);
    const QString searched =
        field.isDate ? QStringLiteral("substr(%1, 1, 10)").arg(column) : column;
    dataset.close();
    dataset.setStatement(QStringLiteral("select * from %1 where %2 is not null and %3 like ? "
                                        "escape '\\'")
                             .arg(table, column, searched));
    dataset.setParameters({likeContaining(trimmedKey(text))});
    return dataset.open();
}

bool showAllRows(Dataset& dataset, const QString& table) {
    dataset.close();
    dataset.setStatement(QStringLiteral("select * from %1").arg(table));
    dataset.setParameters({});
    return dataset.open();
}

} // namespace zlv
