#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// One-page sheets of the current purchase or repair: a ruled form of caption and value cells,
// a tall remark cell with its caption written top to bottom, and the seal and date lines.
ReportTemplate purchaseSheetReport();
ReportTemplate repairSheetReport();

} // namespace zlv
