#include "studentsearch.h"

#include "keyvalues.h"
#include "store/dataset.h"
#include "store/sqldialect.h"

namespace zlv {

const QList<StudentSearchField>& studentSearchFields() {
    static const QList<StudentSearchField> fields{
        {QStringLiteral("按学号"), QStringLiteral("stuid")},
        {QStringLiteral("按姓名"), QStringLiteral("name")},
        {QStringLiteral("按性别"), QStringLiteral("性别")},
        {QStringLiteral("按民族"), QStringLiteral("民族")},
        {QStringLiteral("按籍贯"), QStringLiteral("籍贯")},
        {QStringLiteral("按出生年月"), QStringLiteral("birth")},
        {QStringLiteral("按入学时间"), QStringLiteral("addtime")},
        {QStringLiteral("按所在班级"), QStringLiteral("所在班级")},
        {QStringLiteral("按班级编号"), QStringLiteral("班级id")},
        {QStringLiteral("按班级任职"), QStringLiteral("所在班级任职")},
        {QStringLiteral("按家庭电话"), QStringLiteral("家庭电话")},
        {QStringLiteral("按家长手机"), QStringLiteral("父亲移动电话")},
        {QStringLiteral("按奖励情况"), QStringLiteral("奖励级别")},
        {QStringLiteral("按处罚情况"), QStringLiteral("处罚级别")},
        {QStringLiteral("按健康状况"), QStringLiteral("health")},
        {QStringLiteral("按学生在园状态"), QStringLiteral("父亲民族")},
        {QStringLiteral("按学生家庭住址"), QStringLiteral("家庭地址")},
        {QStringLiteral("按家长工作单位"), QStringLiteral("父亲工作单位")},
    };
    return fields;
}

QStringList fixedSearchChoices(const QString& entry) {
    if (entry == QStringLiteral("按性别"))
        return {QStringLiteral("男"), QStringLiteral("女")};
    if (entry == QStringLiteral("按健康状况"))
        return {QStringLiteral("健康"), QStringLiteral("良好"), QStringLiteral("一般"),
                QStringLiteral("较差")};
    if (entry == QStringLiteral("按学生在园状态"))
        return {QStringLiteral("在读"), QStringLiteral("休学"), QStringLiteral("退学"),
                QStringLiteral("转学"), QStringLiteral("毕业")};
    return {};
}

bool searchStudents(Dataset& students, const QString& column, const QString& value) {
    students.close();
    // the column is one of the fixed search columns, never typed text
    students.setStatement(
        QStringLiteral("select * from student where [%1] like ? escape '\\'").arg(column));
    // control characters count as blanks: a stray NUL must not match every row
    students.setParameters({likeContaining(trimmedKey(value))});
    return students.open();
}

bool showAllStudents(Dataset& students) {
    const bool hadRow = students.isActive() && !students.isEmpty();
    const Dataset::Bookmark current = students.bookmark();
    students.close();
    students.setStatement(QStringLiteral("select * from student"));
    students.setParameters({});
    if (!students.open())
        return false;
    if (hadRow)
        students.gotoBookmark(current);
    return true;
}

QString searchCountText(int count) {
    return count > 0 ? QStringLiteral("用户您好：一共找到  %1  条记录! ").arg(count)
                     : QStringLiteral("对不起，没有找到符合条件的记录！");
}

QString showAllCountText(int count) {
    return count > 0 ? QStringLiteral("用户您好：共有  %1  条数据记录! ").arg(count)
                     : QStringLiteral("对不起，数据库中没有记录！");
}

} // namespace zlv
