#pragma once

#include <QString>

namespace zlv {

class Dataset;

// The searches of the record windows, the notices and the address book: the rows of a table
// whose column contains the typed text. Both first leave the record being typed (Dataset::
// reopen): when that is refused the search does not run and the dataset keeps the input.

// Replaces the dataset's statement by the rows of `table` whose column contains the trimmed
// `text` anywhere (bound; quotes and wildcards in it match literally; an empty text finds every
// row whose column holds a value; a text no engine can hold finds none) and opens it. A date column
// is matched on its text as the lists show it (yyyy-MM-dd). `table` and `column` are fixed by the
// window, never typed text. False when the record could not be left or the dataset does not open
// (lastError() says why where the database failed).
[[nodiscard]] bool searchContaining(Dataset& dataset, const QString& table, const QString& column,
                                    const QString& text, bool isDate = false);

// Restores "select * from <table>", back on the row that was current where it still exists.
[[nodiscard]] bool showAllRows(Dataset& dataset, const QString& table);

} // namespace zlv
