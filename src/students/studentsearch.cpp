/*
 * Holds the fixed table behind the student search: each entry joins a caption the user picks to
 * the dataset column it searches, with a short list of fixed values, a phrase list to offer, or
 * neither.
 */
#include "studentsearch.h"

#include "comments/phraselist.h"

namespace zlv {

const QList<SearchField>& studentSearchFields() {
    // Built on the first call and shared by reference afterwards. A caption and its column may
    // differ in wording, so go by the column: 按学生在园状态 searches 父亲民族 and offers five states. The
    // empty braces before a phrase list stand for no fixed values.
    static const QList<SearchField> fields{
        {QStringLiteral("按学号"), QStringLiteral("stuid")},
        {QStringLiteral("按姓名"), QStringLiteral("name")},
        {QStringLiteral("按性别"),
         QStringLiteral("性别"),
         {QStringLiteral("男"), QStringLiteral("女")}},
        {QStringLiteral("按民族"), QStringLiteral("民族")},
        {QStringLiteral("按籍贯"), QStringLiteral("籍贯"), {}, phraselist::nativePlaces},
        {QStringLiteral("按出生年月"), QStringLiteral("birth")},
        {QStringLiteral("按入学时间"), QStringLiteral("addtime")},
        {QStringLiteral("按所在班级"), QStringLiteral("所在班级")},
        {QStringLiteral("按班级编号"), QStringLiteral("班级id")},
        {QStringLiteral("按班级任职"), QStringLiteral("所在班级任职")},
        {QStringLiteral("按家庭电话"), QStringLiteral("家庭电话")},
        {QStringLiteral("按家长手机"), QStringLiteral("父亲移动电话")},
        {QStringLiteral("按奖励情况"), QStringLiteral("奖励级别")},
        {QStringLiteral("按处罚情况"), QStringLiteral("处罚级别")},
        {QStringLiteral("按健康状况"),
         QStringLiteral("health"),
         {QStringLiteral("健康"), QStringLiteral("良好"), QStringLiteral("一般"),
          QStringLiteral("较差")}},
        {QStringLiteral("按学生在园状态"),
         QStringLiteral("父亲民族"),
         {QStringLiteral("在读"), QStringLiteral("休学"), QStringLiteral("退学"),
          QStringLiteral("转学"), QStringLiteral("毕业")}},
        {QStringLiteral("按学生家庭住址"), QStringLiteral("家庭地址"), {}, phraselist::addresses},
        {QStringLiteral("按家长工作单位"), QStringLiteral("父亲工作单位")},
    };
    return fields;
}

} // namespace zlv
