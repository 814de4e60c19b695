#pragma once

#include "records/historyentrydialog.h"

namespace zlv {

// "教师奖惩详细信息" over `staff.awards` and "教师工作经历信息管理" over `staff.workHistory`:
// no storing rule, never locked (the staff window keeps others than administrators away), and a
// change left by the close box stays pending for the staff window to decide.
HistoryEntryDialog::Setup staffAwardDialog();
HistoryEntryDialog::Setup workHistoryDialog();

} // namespace zlv
