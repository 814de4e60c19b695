#pragma once

#include "reporttemplate.h"

namespace zlv {

// The attendance list of the staff attendance window: one line per swipe of aqtinfo.
ReportTemplate teachkqformList();

} // namespace zlv
