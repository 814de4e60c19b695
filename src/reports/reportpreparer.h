#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QDate>

namespace zlv {

class Dataset;

// Lays a template out on pages. The master data band prints every record of `master` in its
// current order (or only the current one); fields outside that band read the current record.
// Records are read by position, so the dataset's cursor and state stay as they are. Records
// that cannot be read stop the preparing: the report then holds only the failure.
PreparedReport prepareReport(const ReportTemplate& report, const Dataset* master,
                             const QDate& printDate);

} // namespace zlv
