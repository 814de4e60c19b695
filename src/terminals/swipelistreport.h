#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// The swipe lists of the pick-up and staff attendance windows: a centred title, the print date
// and one line per swipe under the column headings.
ReportTemplate swipeListReport(const QString& title, const QList<ListColumn>& columns);

} // namespace zlv
