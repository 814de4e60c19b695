#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "Zelvo幼儿收费统计列表": one line per fee of the query window's fee list, in the list's order,
// with the total computed by the report and the receiver's account number as stored.
ReportTemplate feeListReport();

} // namespace zlv
