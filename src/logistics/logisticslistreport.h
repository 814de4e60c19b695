#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// Every purchase or repair of the log's dataset, one line each in the dataset's order.
ReportTemplate purchaseListReport();
ReportTemplate repairListReport();

} // namespace zlv
