#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// The attendance list of the staff attendance window: one line per swipe of
// terminals.attendanceListing.
ReportTemplate attendanceListReport();

} // namespace zlv
