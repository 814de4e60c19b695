#pragma once

#include <QList>
#include <QString>

namespace zlv {

class Dataset;

// An entry of a search condition list and the column it searches. A date column is matched on
// its text form as the lists show it (yyyy-MM-dd).
struct SearchField {
    QString entry;
    QString column;
    bool isDate = false;
};

// The searches of the notices window and the address book, in the order of their lists.
const QList<SearchField>& noticeSearchFields();
const QList<SearchField>& contactSearchFields();

// Replaces the dataset's statement by the rows of `table` whose column contains `text` anywhere
// (bound; quotes and wildcards in it match literally; an empty text finds every row whose column
// holds a value) and opens it. False when the dataset does not open; it is then left closed.
[[nodiscard]] bool searchContaining(Dataset& dataset, const QString& table,
                                    const SearchField& field, const QString& text);
// Restores "select * from <table>" and opens it.
[[nodiscard]] bool showAllRows(Dataset& dataset, const QString& table);

} // namespace zlv
