#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "打印" of the notices window: the current notice on one page, its category and topic in the
// title, its text in a box over the rest of the page.
ReportTemplate noticeReport();

} // namespace zlv
