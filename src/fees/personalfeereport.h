#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// The personal fee report of the fee window: the current student's fees, titled with the
// student's name followed by "-个人收费统计表".
ReportTemplate personalFeeReport();

} // namespace zlv
