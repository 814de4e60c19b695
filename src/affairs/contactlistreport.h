#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "打印" of the address book: one line per contact that the list shows.
ReportTemplate contactListReport();

} // namespace zlv
