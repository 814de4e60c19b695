/*
 * Supplies the texts, choices and columns of the student's award and status change dialogs. Both
 * constructors only pass a Setup to HistoryEntryDialog, which builds the form and does the
 * storing; the optional fields come from awardFields() and changeFields().
 */
#include "studenthistorydialogs.h"

#include "app/appcontext.h"
#include "records/historylists.h"
#include "store/datamodule.h"

namespace zlv {

// The type is stored in sorts, which StudentRules::beforeAwardPost() requires to be filled.
AwardDialog::AwardDialog(AppContext& context, QWidget* parent)
    : HistoryEntryDialog(
          context, *context.dm.students.awards,
          {QStringLiteral("学生奖惩详细信息"),
           QStringLiteral("学生奖惩信息"),
           QStringLiteral("奖惩类型"),
           QStringLiteral("sorts"),
           {QStringLiteral("小红花奖"), QStringLiteral("爱学习奖"), QStringLiteral("爱劳动奖"),
            QStringLiteral("三好学生"), QStringLiteral("通报批评"), QStringLiteral("警告处分"),
            QStringLiteral("记过处分"), QStringLiteral("留校查看"), QStringLiteral("开除学籍")},
           awardFields(),
           QStringLiteral("关闭")},
          parent) {}

// The type is stored in modsorts, the column beforeStatusChangePost() checks. The caption 所在学校 is
// handed to changeFields() as the student's wording.
StatusChangeDialog::StatusChangeDialog(AppContext& context, QWidget* parent)
    : HistoryEntryDialog(context, *context.dm.students.statusChanges,
                         {QStringLiteral("学籍信息管理"),
                          QStringLiteral("学籍信息"),
                          QStringLiteral("变更类型"),
                          QStringLiteral("modsorts"),
                          {QStringLiteral("转班"), QStringLiteral("休学"), QStringLiteral("复学"),
                           QStringLiteral("退学"), QStringLiteral("转学"), QStringLiteral("毕业")},
                          changeFields(QStringLiteral("所在学校")),
                          QStringLiteral("退出")},
                         parent) {}

} // namespace zlv
