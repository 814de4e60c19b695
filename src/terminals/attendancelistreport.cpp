/*
 * Builds the staff swipe list by passing a title and six column descriptions to swipeListReport,
 * each column giving its heading, the bracketed field it prints and its width; the six widths add
 * up to 535.
 */
#include "attendancelistreport.h"

#include "swipelistreport.h"

namespace zlv {

ReportTemplate attendanceListReport() {
    return swipeListReport(QStringLiteral("ZLV幼教系统之教工考勤信息表"),
                           {{QStringLiteral("员工姓名"), QStringLiteral("[name]"), 73},
                            {QStringLiteral("刷卡时间"), QStringLiteral("[hhmmss]"), 148},
                            {QStringLiteral("教工编号"), QStringLiteral("[teachid]"), 65},
                            {QStringLiteral("职务"), QStringLiteral("[duty]"), 73},
                            {QStringLiteral("考勤卡ID号"), QStringLiteral("[kqid]"), 109},
                            {QStringLiteral("刷卡机号"), QStringLiteral("[eqipnum]"), 67}});
}

} // namespace zlv
