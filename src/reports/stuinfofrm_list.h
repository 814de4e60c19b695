#pragma once

#include "reporttemplate.h"

namespace zlv {

// "列印全部记录" of the student window: one line per student that `tblstu` presents.
ReportTemplate stuinfofrmList();

} // namespace zlv
