/*
 * Describes the two entry dialogs for a staff member's history, awards and work changes, as setups
 * for the shared HistoryEntryDialog. One helper fills in what both have in common, and each
 * function adds its own list of types and its optional fields.
 */
#include "staffhistorydialogs.h"

#include "records/historylists.h"

namespace zlv {
namespace {

// Leaves `types` and `optional` unset; the caller has to fill them in.
HistoryEntryDialog::Setup staffHistory(const QString& caption, const QString& heading,
                                       const QString& typeCaption, const QString& typeColumn) {
    HistoryEntryDialog::Setup setup;
    setup.caption = caption;
    setup.heading = heading;
    setup.typeCaption = typeCaption;
    setup.typeColumn = typeColumn;
    setup.closeCaption = QStringLiteral("关闭");
    setup.adminOnly = false;
    setup.focusTypeOnShow = false;
    setup.closeBoxCancels = false;
    return setup;
}

} // namespace

HistoryEntryDialog::Setup staffAwardDialog() {
    HistoryEntryDialog::Setup setup =
        staffHistory(QStringLiteral("教师奖惩详细信息"), QStringLiteral("教师奖惩信息"),
                     QStringLiteral("奖惩类型"), QStringLiteral("sorts"));
    // The choices offered for the column `sorts`, named in the call above.
    setup.types = QStringList{QStringLiteral("教学嘉奖"), QStringLiteral("职称升级"),
                              QStringLiteral("特殊贡献"), QStringLiteral("通报批评"),
                              QStringLiteral("警告处分"), QStringLiteral("记过处分"),
                              QStringLiteral("留校查看"), QStringLiteral("解除合同")};
    setup.optional = awardFields();
    return setup;
}

HistoryEntryDialog::Setup workHistoryDialog() {
    HistoryEntryDialog::Setup setup =
        staffHistory(QStringLiteral("教师工作经历信息管理"), QStringLiteral("教师工作经历信息"),
                     QStringLiteral("变更类型"), QStringLiteral("modsorts"));
    setup.types = QStringList{QStringLiteral("辞职"),     QStringLiteral("开除"),
                              QStringLiteral("下岗"),     QStringLiteral("毕业工作"),
                              QStringLiteral("停薪留职"), QStringLiteral("病退离休")};
    // The caption passed here names the workplace field, so the shared change fields read properly
    // for staff.
    setup.optional = changeFields(QStringLiteral("所在单位"));
    return setup;
}

} // namespace zlv
