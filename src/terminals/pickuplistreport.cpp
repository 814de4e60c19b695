/*
 * Builds the pupils' swipe list by passing a title and seven column descriptions to
 * swipeListReport, each column giving its heading, the bracketed field it prints and its width;
 * the seven widths add up to 570.
 */
#include "pickuplistreport.h"

#include "swipelistreport.h"

namespace zlv {

ReportTemplate pickUpListReport() {
    return swipeListReport(QStringLiteral("ZLV幼教管理系统之学生接送信息表"),
                           {{QStringLiteral("学生姓名"), QStringLiteral("[name]"), 73},
                            {QStringLiteral("性别"), QStringLiteral("[性别]"), 35},
                            {QStringLiteral("刷卡时间"), QStringLiteral("[b]"), 148},
                            {QStringLiteral("学号"), QStringLiteral("[stuid]"), 65},
                            {QStringLiteral("所在班级"), QStringLiteral("[所在班级]"), 73},
                            {QStringLiteral("接送卡ID号"), QStringLiteral("[per_id]"), 109},
                            {QStringLiteral("刷卡机号"), QStringLiteral("[d]"), 67}});
}

} // namespace zlv
