#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "列印全部记录" of the student window: one line per student that `students.records` presents.
ReportTemplate studentListReport();

} // namespace zlv
