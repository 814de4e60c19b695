#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "打印" of the weekly menu: the current period as one ruled table of weekdays by meals.
ReportTemplate weeklyMenuReport();

} // namespace zlv
