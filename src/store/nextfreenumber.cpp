/*
 * Finds the lowest unused number in a column by reading the whole column into a set and counting
 * up from the start. The overloads differ only in the connection they read through.
 */
#include "nextfreenumber.h"

#include "database.h"

#include <QSet>

namespace zlv {
namespace {

QString selectColumn(const QString& table, const QString& column) {
    return QStringLiteral("select %1 from %2").arg(column, table);
}

std::optional<int> firstFree(const SqlResult& result, int start, QString* error) {
    if (!result.ok) {
        if (error)
            *error = result.error;
        return std::nullopt;
    }

    QSet<qint32> held;
    held.reserve(result.rows.size());
    for (const QVariantList& row : result.rows)
        held << qint32(row.value(0).toLongLong()); // a null reads as 0
    // counting up from start walks the numbers in their order, whatever order the rows came in
    int candidate = start;
    // Numbers below start play no part: {1, 2} with start 10 gives 10, and an empty table gives
    // start itself.
    while (held.contains(candidate))
        ++candidate;
    return candidate;
}

} // namespace

std::optional<int> nextFreeNumber(const QString& databaseFile, const QString& table,
                                  const QString& column, int start, QString* error) {
    Database own;
    SqlResult result;
    if (own.open(databaseFile, QStringLiteral("nextfreenumber")))
        result = own.exec(selectColumn(table, column));
    else
        result.error = own.lastError();
    return firstFree(result, start, error);
}

std::optional<int> nextFreeNumber(Database& db, const QString& table, const QString& column,
                                  int start, QString* error) {
    // The dialect decides the connection: where a read under the caller's lock would not show the
    // stored rows, a second connection reads them. The number is not reserved, so the caller has
    // to store it.
    if (!db.dialect().lockedReadSeesStoredRows())
        return nextFreeNumber(db.fileName(), table, column, start, error);
    return firstFree(db.exec(selectColumn(table, column)), start, error);
}

} // namespace zlv
