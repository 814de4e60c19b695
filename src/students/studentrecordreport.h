#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "幼儿园学生信息表": one page for the current student, a form grid of captions and values with
// the photo at the right.
ReportTemplate studentRecordReport();

} // namespace zlv
