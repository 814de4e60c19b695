#include "nextfreenumber.h"

#include "database.h"

#include <QSet>

namespace zlv {

std::optional<int> nextFreeNumber(const QString& databaseFile, const QString& table,
                                  const QString& column, int start, QString* error) {
    Database own;
    SqlResult result;
    if (own.open(databaseFile, QStringLiteral("nextfreenumber")))
        result = own.exec(QStringLiteral("select %1 from %2").arg(column, table));
    else
        result.error = own.lastError();
    if (!result.ok) {
        if (error)
            *error = result.error;
        return std::nullopt;
    }

    QList<qint32> values;
    values.reserve(result.rows.size());
    for (const QVariantList& row : result.rows)
        values << qint32(row.value(0).toLongLong()); // a null reads as 0
    const QSet<qint32> held(values.cbegin(), values.cend());
    if (!held.contains(start))
        return start;
    int candidate = start;
    for (qint32 v : values) {
        candidate = v + 1;
        if (!held.contains(candidate))
            return candidate;
    }
    return candidate;
}

} // namespace zlv
