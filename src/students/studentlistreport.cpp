/*
 * Describes the printed student list as columns of heading, bracketed field names and width.
 */
#include "studentlistreport.h"

#include "records/formreport.h"

namespace zlv {

// The first seven widths add up to 524 (72+72+36+76+44+120+104) and the address takes the rest, so
// changing one of them means changing the 524 too.
ReportTemplate studentListReport() {
    const qreal width = ReportTemplate().contentWidth();
    return recordListReport(
        QStringLiteral("幼儿园学生信息列表"),
        {{QStringLiteral("学号"), QStringLiteral("[stuid]"), 72},
         {QStringLiteral("姓名"), QStringLiteral("[name]"), 72},
         {QStringLiteral("性别"), QStringLiteral("[性别]"), 36},
         {QStringLiteral("所在班级"), QStringLiteral("[所在班级]"), 76},
         {QStringLiteral("状态"), QStringLiteral("[父亲民族]"), 44},
         {QStringLiteral("家长姓名"), QStringLiteral("[父亲姓名] [母亲姓名]"), 120},
         {QStringLiteral("家庭电话"), QStringLiteral("[家庭电话]"), 104},
         {QStringLiteral("家庭住址"), QStringLiteral("[家庭地址]"), width - 524}});
}

} // namespace zlv
