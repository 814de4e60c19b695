#include "columnsearch.h"

#include "dataset.h"
#include "sqldialect.h"
#include "typedtext.h"

namespace zlv {

bool searchContaining(Dataset& dataset, const QString& table, const QString& column,
                      const QString& text, bool isDate) {
    // dates are stored as "yyyy-MM-dd HH:mm:ss" and shown without the midnight time
    const QString quoted = QStringLiteral("[%1]").arg(column);
    const QString searched = isDate ? QStringLiteral("substr(%1, 1, 10)").arg(quoted) : quoted;
    // control characters count as blanks: a stray NUL must not match every row
    const QString key = trimmedKey(text);
    // text no engine holds is in no row; a server's driver could not even send it
    if (!unstorableTextProblem(key).isEmpty())
        return dataset.reopen(QStringLiteral("select * from %1 where 1 = 0").arg(table));
    return dataset.reopen(
        QStringLiteral("select * from %1 where %2 like ? escape '\\'").arg(table, searched),
        {likeContaining(key)});
}

bool showAllRows(Dataset& dataset, const QString& table) {
    return dataset.reopen(QStringLiteral("select * from %1").arg(table));
}

} // namespace zlv
