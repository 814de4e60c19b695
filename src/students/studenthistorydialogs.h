#pragma once

#include "records/historyentrydialog.h"

namespace zlv {

// "学生奖惩详细信息": an award or punishment of the current student (`students.awards`).
class AwardDialog final : public HistoryEntryDialog {
    Q_OBJECT
public:
    explicit AwardDialog(AppContext& context, QWidget* parent = nullptr);
};

// "学籍信息管理": a status change of the current student (`students.statusChanges`).
class StatusChangeDialog final : public HistoryEntryDialog {
    Q_OBJECT
public:
    explicit StatusChangeDialog(AppContext& context, QWidget* parent = nullptr);
};

} // namespace zlv
