#pragma once

#include "querysetup.h"

#include <QDate>
#include <QVariantList>
#include <optional>

namespace zlv {

// What the user filled in on a page.
struct QueryInput {
    QStringList texts; // one per box, in the page's order, as typed
    bool exactMatch = false;
    int rangeColumn = 0;       // index into the page's range columns
    std::optional<QDate> from; // only when its picker is ticked
    std::optional<QDate> to;
};

struct QueryStatement {
    QString statement;
    QVariantList values;
};

// The page's search: one condition per filled box, in the page's order, joined with "and".
// Exact match compares the text as typed (an amount as a number); otherwise the column, read as
// text, contains the trimmed text, whose '%', '_' and quotes match literally. An amount of 0
// adds nothing. The date range applies only with both dates and includes both days. Every value
// is bound; no order is set.
[[nodiscard]] QueryStatement buildQuerySearch(const QueryPageSetup& page, const QueryInput& input);

// The result line under a page's criteria after a search.
QString queryResultLine(int rows, bool offersDetails);

} // namespace zlv
