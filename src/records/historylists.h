#pragma once

#include "historyentrydialog.h"
#include "widgets/datasetmodel.h"

namespace zlv {

// Awards and punishments (`awd`, `tawd`) and changes over a period (status changes `modhis`,
// work history `jobhistory`) have the same columns for students and staff: the grids that list
// them and the optional fields of their entry dialogs.
QList<GridColumn> awardGridColumns();
QList<GridColumn> changeGridColumns();
QList<HistoryEntryDialog::Field> awardFields();
// `unitCaption` names the school or the employer of the period.
QList<HistoryEntryDialog::Field> changeFields(const QString& unitCaption);

} // namespace zlv
