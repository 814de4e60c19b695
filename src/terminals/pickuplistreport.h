#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// The swipe list of the pick-up window: one line per swipe of terminals.pickUpListing.
ReportTemplate pickUpListReport();

} // namespace zlv
