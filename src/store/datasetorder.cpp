#include "dataset.h"
#include "datasetstatement.h"
#include "rowsnapshot.h"
#include "rowwindow.h"

#include <QSet>
#include <algorithm>
#include <numeric>
#include <vector>

namespace zlv {

// The client-side order of the rows: a sort of the rows held, or of a fetched-as-needed
// statement by the engine.

void Dataset::sortBy(int field, Qt::SortOrder order) {
    if (!isActive() || field < 0 || field >= m_fields.size() || !leaveRecord())
        return;
    if (!m_source->snapshot() && field < m_dataFieldCount && sortWindow(field, order))
        return;
    if (!holdAllRows())
        return;
    m_source->readColumn(field);
    const Bookmark mark = bookmark();
    const int count = recordCount();
    QList<QVariant> keys;
    keys.reserve(count);
    for (int row = 0; row < count; ++row)
        keys << valueAt(row, field);
    // positions are sorted, not the keys: moving an int is cheaper than moving a value
    std::vector<int> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    const QVariant* key = keys.constData();
    std::stable_sort(positions.begin(), positions.end(), [key, order](int a, int b) {
        const int c = compareFieldValues(key[a], key[b]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    Q_EMIT aboutToReset();
    heldRows().reorder(positions);
    Q_EMIT reset();
    m_current = -2;
    if (!gotoBookmark(mark))
        setCurrent(count == 0 ? -1 : 0);
}

bool Dataset::sortWindow(int field, Qt::SortOrder order) {
    auto& shown = static_cast<RowWindow&>(*m_source);
    QStringList columns;
    if (shown.hasIdentity())
        columns << rowIdentityColumn();
    for (int f = 0; f < m_dataFieldCount; ++f)
        columns << m_fields[f].name;
    QSet<QString> names;
    for (const QString& column : std::as_const(columns))
        names.insert(column.toLower());
    if (names.size() != columns.size())
        return false; // a repeated name cannot be told apart outside the statement
    // equal values keep their present order, as in the client-side sort
    const QString sorted = sortedStatement(shown.statement(), columns, m_fields[field].name,
                                           order == Qt::AscendingOrder, m_db.dialect());
    auto window = newWindow(sorted, shown.parameters());
    if (!window->start() || window->columns().size() != m_dataFieldCount)
        return false;
    window->takeCount(shown);
    const Bookmark mark = bookmark();
    Q_EMIT aboutToReset();
    m_source = std::move(window);
    Q_EMIT reset();
    m_current = -2;
    if (!gotoBookmark(mark))
        setCurrent(isEmpty() ? -1 : 0);
    return true;
}

} // namespace zlv
