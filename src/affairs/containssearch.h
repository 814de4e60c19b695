#pragma once

#include "store/columnsearch.h"

#include <QList>
#include <QString>

namespace zlv {

class Dataset;

// An entry of a search condition list and the column it searches. A date column is matched on
// its text form as the lists show it (yyyy-MM-dd).
struct ListSearchField {
    QString entry;
    QString column;
    bool isDate = false;
};

// The searches of the notices window and the address book, in the order of their lists.
const QList<ListSearchField>& noticeSearchFields();
const QList<ListSearchField>& contactSearchFields();

// The rows of `table` whose field contains `text` (see searchContaining of the store).
[[nodiscard]] bool searchContaining(Dataset& dataset, const QString& table,
                                    const ListSearchField& field, const QString& text);

} // namespace zlv
