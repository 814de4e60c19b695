#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "未带卡签到报表" of the staff attendance window: the pick-up window's blank sheet with the
// staff title and headings.
ReportTemplate attendanceSignSheetReport();

} // namespace zlv
