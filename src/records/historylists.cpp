/*
 * Column and field tables for two kinds of history, built on each call. The grid lists pair a
 * column with its heading, while the dialog lists put the caption first, then the column, then the
 * kind of control. The type columns sorts and modsorts appear in the grids only, because
 * HistoryEntryDialog takes its type column separately in Setup.
 */
#include "historylists.h"

namespace zlv {

using Control = HistoryEntryDialog::Control;

// The remark column is left out of this grid, although awardFields lets it be entered.
QList<GridColumn> awardGridColumns() {
    return {{QStringLiteral("sorts"), QStringLiteral("奖惩类型")},
            {QStringLiteral("date"), QStringLiteral("奖惩日期")},
            {QStringLiteral("reason"), QStringLiteral("奖惩原因")},
            {QStringLiteral("cdate"), QStringLiteral("撤消处罚日期")},
            {QStringLiteral("creason"), QStringLiteral("撤消处罚原因")},
            {QStringLiteral("checkman"), QStringLiteral("奖惩批准单位")}};
}

QList<GridColumn> changeGridColumns() {
    return {{QStringLiteral("modsorts"), QStringLiteral("变更类型")},
            {QStringLiteral("date1"), QStringLiteral("开始日期")},
            {QStringLiteral("date2"), QStringLiteral("结束日期")},
            {QStringLiteral("unit"), QStringLiteral("所在单位")},
            {QStringLiteral("data1"), QStringLiteral("经办人员")},
            {QStringLiteral("remark"), QStringLiteral("情况备注")}};
}

QList<HistoryEntryDialog::Field> awardFields() {
    return {{QStringLiteral("奖惩日期"), QStringLiteral("date"), Control::Date},
            {QStringLiteral("奖惩原因"), QStringLiteral("reason"), Control::Line},
            {QStringLiteral("奖惩批准单位"), QStringLiteral("checkman"), Control::Line},
            {QStringLiteral("撤消处分日期"), QStringLiteral("cdate"), Control::Date},
            {QStringLiteral("解除处分原因"), QStringLiteral("creason"), Control::Line},
            {QStringLiteral("奖惩备注"), QStringLiteral("remark"), Control::Memo}};
}

// Only the caption of unit varies with the caller; its column is fixed, so changeGridColumns lists
// the value whichever caption it was entered under.
QList<HistoryEntryDialog::Field> changeFields(const QString& unitCaption) {
    return {{QStringLiteral("开始日期"), QStringLiteral("date1"), Control::Date},
            {QStringLiteral("结束日期"), QStringLiteral("date2"), Control::Date},
            {unitCaption, QStringLiteral("unit"), Control::Line},
            {QStringLiteral("经办人员"), QStringLiteral("data1"), Control::Line},
            {QStringLiteral("变更备注"), QStringLiteral("remark"), Control::Memo}};
}

} // namespace zlv
