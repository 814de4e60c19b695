#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "未带卡签到报表" of the pick-up window: a blank sheet on which children who come without their
// card are signed in by hand. It prints no data.
ReportTemplate pickUpSignSheetReport();

} // namespace zlv
