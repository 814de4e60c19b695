/*
 * Holds the constant descriptions from which QueryPage is configured and buildQuerySearch() forms
 * its statements. Each page function fills a function-local static on its first call and returns a
 * reference to it, so the reference that QueryPage stores stays valid. Box columns are spliced
 * into the SQL as they stand and therefore carry the brackets or alias the statement needs, while
 * grid columns use bare field names. The order of the boxes matters, since typed texts are matched
 * to them by index.
 */
#include "querysetup.h"

#include "comments/phraselist.h"
#include "fees/feetotal.h"
#include "store/datamodule.h"
#include "store/listingstatements.h"

namespace zlv {
namespace {

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// The values follow the member order of CriteriaBox, the two empty ones being choices and
// phraseList; a member inserted there shifts the values in all four box helpers.
CriteriaBox text(const char* label, const char* column, const char* group) {
    return {QString::fromUtf8(label), QString::fromUtf8(column), BoxKind::Text, {}, {},
            QString::fromUtf8(group)};
}

// The item list may be empty, as for "户籍  " on the staff page: the box is then an editable list
// that offers nothing to pick.
CriteriaBox choices(const char* label, const char* column, const char* group,
                    const QStringList& items) {
    return {QString::fromUtf8(label), QString::fromUtf8(column), BoxKind::Choices, items, {},
            QString::fromUtf8(group)};
}

// Passes on the name of the list, not its items, because the items are read each time the box
// drops down.
CriteriaBox phrases(const char* label, const char* column, const char* group,
                    const QString& phraseList) {
    return {
        QString::fromUtf8(label), QString::fromUtf8(column), BoxKind::PhraseList, {}, phraseList,
        QString::fromUtf8(group)};
}

// The column is a QString because the fee total passes a built expression rather than a literal.
// The group caption is spelt as in feeQueryPage(), spaces included, so that the amounts name the
// same group as the text boxes there.
CriteriaBox amount(const char* label, const QString& column) {
    return {QString::fromUtf8(label),    column, BoxKind::Amount, {}, {},
            QStringLiteral(" 收费信息 ")};
}

// Pairs a field with its heading; a null heading is allowed, so {"性别", nullptr} is headed "性别".
QList<GridColumn> columns(std::initializer_list<std::pair<const char*, const char*>> items) {
    QList<GridColumn> out;
    for (const auto& [field, title] : items) {
        const QString name = QString::fromUtf8(field);
        // a column without a heading of its own is headed by its name
        out << GridColumn{name, title ? QString::fromUtf8(title) : name};
    }
    return out;
}

// Used by both the student and the staff page, so a change here alters both lists.
QStringList nations() {
    return list({"汉族", "回族", "白族", "傣族", "维吾尔族"});
}

} // namespace

// The "where 1=1" lets the first condition be appended like the others: a name search continues it
// with " and [name] like ?". The box "在园状态" compares [父亲民族], and the grid shows that same field
// under the same heading, so the two have to change together. The closing flags are positional:
// sorted by stuid descending, a double-click opens the record, no printing.
const QueryPageSetup& studentQueryPage() {
    static const char* const personal = " 个人信息 ";
    static const char* const family = " 家庭信息 ";
    static const QueryPageSetup page{
        QStringLiteral("学生信息查询"),
        [](DataModule& dm) { return dm.students.records; },
        QStringLiteral("select * from student where 1=1"),
        {text("学号    ", "[stuid]", personal), text("姓名    ", "[name]", personal),
         choices("性别    ", "[性别]", personal, list({"男", "女"})),
         choices("民族   ", "[民族]", personal, nations()),
         phrases("籍贯  ", "[籍贯]", personal, phraselist::nativePlaces),
         text("班级  ", "[所在班级]", personal),
         text("班级任职       ", "[所在班级任职]", personal),
         choices("性格  ", "[性格]", personal, list({"开朗", "活泼", "好动", "文静"})),
         choices("健康状态        ", "[health]", personal, list({"健康", "良好", "一般", "较差"})),
         choices("在园状态       ", "[父亲民族]", personal,
                 list({"在读", "休学", "退学", "转学", "毕业"})),
         text("父亲姓名       ", "[父亲姓名]", family),
         text("母亲姓名       ", "[母亲姓名]", family),
         phrases("家庭地址       ", "[家庭地址]", family, phraselist::addresses)},
        QStringLiteral(" 日期信息 "),
        {{QStringLiteral("出生日期"), QStringLiteral("[birth]")},
         {QStringLiteral("入园时间"), QStringLiteral("[addtime]")}},
        columns({{"stuid", "学生编号"},
                 {"name", "姓名"},
                 {"性别", nullptr},
                 {"民族", nullptr},
                 {"birth", "出生日期"},
                 {"addtime", "入学时间"},
                 {"籍贯", nullptr},
                 {"health", "健康状况"},
                 {"性格", nullptr},
                 {"父亲姓名", nullptr},
                 {"母亲姓名", nullptr},
                 {"家庭地址", nullptr},
                 {"家庭电话", nullptr},
                 {"父亲民族", "在园状态"},
                 {"父亲工作单位电话", "单位电话"},
                 {"父亲移动电话", "移动电话"},
                 {"所在班级任职", "班级任职"},
                 {"所在班级", nullptr}}),
        true,
        true,
        false};
    return page;
}

// Follows the pattern of the student page over teacherinfo. The address box and the grid column
// "家庭住址" both rest on the field data1. Unlike the student page, the first flag is false, so the
// grid is not sorted by its first column.
const QueryPageSetup& staffQueryPage() {
    static const char* const personal = " 个人信息 ";
    static const char* const other = "其他信息 ";
    static const QueryPageSetup page{
        QStringLiteral("教师信息查询"),
        [](DataModule& dm) { return dm.staff.records; },
        QStringLiteral("select * from teacherinfo where 1=1"),
        {text("教工编号     ", "[teachid]", personal), text("姓名    ", "[name]", personal),
         choices("性别    ", "[sex]", personal, list({"男", "女"})),
         choices("民族   ", "[nation]", personal, nations()),
         choices("户籍  ", "[native]", personal, {}),
         choices("政治面貌      ", "[political]", personal,
                 list({"普通群众", "共青团员", "中共党员", "民主党派"})),
         text("职称   ", "[techlevel]", personal),
         choices("职务       ", "[duty]", other, list({"老师", "技术师"})),
         choices("学历        ", "[studylevel]", other,
                 list({"初中", "高中", "中专", "大专", "本科", "硕士", "博士", "博士以上"})),
         choices("职工类型       ", "[teacsort]", other,
                 list({"试用员工", "临时员工", "正式员工", "停薪留职", "退休员工"})),
         text("工作部门     ", "[dept]", other), text("毕业院校       ", "[college]", other),
         text("所学专业       ", "[major]", other),
         phrases("家庭住址      ", "[data1]", other, phraselist::addresses)},
        QStringLiteral(" 日期信息 "),
        {{QStringLiteral("出生日期"), QStringLiteral("[birth]")},
         {QStringLiteral("入园时间"), QStringLiteral("[addtime]")}},
        columns({{"teachid", "教工编号"},
                 {"name", "姓名"},
                 {"sex", "性别"},
                 {"birth", "出生日期"},
                 {"native", "户籍"},
                 {"nation", "民族"},
                 {"duty", "职务"},
                 {"techlevel", "职称"},
                 {"dept", "工作部门"},
                 {"teacsort", "职工类型"},
                 {"studylevel", "学历"},
                 {"college", "毕业院校"},
                 {"addtime", "加入时间"},
                 {"major", "所学专业"},
                 {"political", "政治面貌"},
                 {"data1", "家庭住址"}}),
        false,
        true,
        false};
    return page;
}

// The alias "a" has to match the one that the amount columns in feeQueryPage() carry, since the
// expression ends up in the same statement.
QString feeTotalExpression() {
    return feeTotalSql(QStringLiteral("a"));
}

// The prefixes a. and b. rely on aliases defined by the statement from feeListing(), which must
// also end where an "and" condition can follow. There is a single range column, so its caption
// stays empty and the default index 0 selects a.handday. The total can be searched but is not
// among the grid columns. This is the one page with printing, and a double-click opens no record
// here.
const QueryPageSetup& feeQueryPage() {
    static const char* const fees = " 收费信息 ";
    static const QueryPageSetup page{
        QStringLiteral("学生缴费信息查询"),
        [](DataModule& dm) { return dm.students.feeList; },
        feeListing(),
        {text("学号    ", "a.id", fees), text("姓名    ", "b.name", fees),
         text("班级  ", "b.[所在班级]", fees), text("交费人      ", "a.chargeman", fees),
         text("收费人      ", "a.getman", fees), amount("学费", QStringLiteral("a.studycharge")),
         amount("生活费", QStringLiteral("a.lifecharge")),
         amount("保险费", QStringLiteral("a.zacharge")),
         amount("其他费用", QStringLiteral("a.othercharge")),
         amount("应返费", QStringLiteral("a.backcharge")),
         amount("交费总计", feeTotalExpression())},
        QStringLiteral(" 交费日期  "),
        {{QString(), QStringLiteral("a.handday")}},
        columns({{"id", "学号"},
                 {"所在班级", nullptr},
                 {"name", "姓名"},
                 {"handday", "交费日期"},
                 {"chargeman", "交费人"},
                 {"studycharge", "学费   "},
                 {"lifecharge", "生活费"},
                 {"zacharge", "保险费"},
                 {"othercharge", "其他费用"},
                 {"backcharge", "应返费用"},
                 {"getman", "收费人"}}),
        false,
        false,
        true};
    return page;
}

} // namespace zlv
