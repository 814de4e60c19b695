#pragma once

#include "reporttemplate.h"

namespace zlv {

// The swipe list of the pick-up window: one line per swipe of aqinfo.
ReportTemplate kaoqinformList();

} // namespace zlv
