#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "幼儿园教师信息表": one page for the current staff member, a form grid of captions and values
// with the photo at the right and the resume and papers under captions written top to bottom.
ReportTemplate staffRecordReport();

} // namespace zlv
