#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "幼儿园教工信息列表": one line per staff member the staff dataset presents.
ReportTemplate staffListReport();

} // namespace zlv
