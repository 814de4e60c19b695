/*
 * Lays out the basic page of a student as boxes on the columns of students.records. A setup passed
 * to the base page names the four main boxes and the spreadsheet's columns; the constructor then
 * makes the lookup boxes and fills the detail grid. The grid has two pairs of caption and box per
 * row, and one running row number carries the position from the first pair to the closing
 * finish(). Pairs must therefore be added in the order in which they appear.
 */
#include "studentbasicpage.h"

#include "records/recordform.h"
#include "store/datamodule.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"

namespace zlv {
namespace {

// The two lists are written in opposite order: the boxes give caption and then column, the
// spreadsheet gives column and then heading. The wording differs too: per_id is 接送卡ID号 on the page
// but 考勤卡ID号 in the spreadsheet.
RecordBasicPageSetup studentBasicPage() {
    return {{{QStringLiteral("学号"), QStringLiteral("stuid")},
             {QStringLiteral("姓名"), QStringLiteral("name")},
             {QStringLiteral("接送卡ID号  "), QStringLiteral("per_id")},
             {QStringLiteral("接送卡号"), QStringLiteral("per_card")}},
            // the columns and headings of the spreadsheet
            {{QStringLiteral("stuid"), QStringLiteral("学号")},
             {QStringLiteral("name"), QStringLiteral("姓名")},
             {QStringLiteral("性别"), QStringLiteral("性别")},
             {QStringLiteral("所在班级"), QStringLiteral("所在班级")},
             {QStringLiteral("所在班级任职"), QStringLiteral("所在班级任职")},
             {QStringLiteral("birth"), QStringLiteral("出生日期")},
             {QStringLiteral("addtime"), QStringLiteral("入学时间")},
             {QStringLiteral("籍贯"), QStringLiteral("籍贯")},
             {QStringLiteral("民族"), QStringLiteral("民族")},
             {QStringLiteral("health"), QStringLiteral("健康状况")},
             {QStringLiteral("性格"), QStringLiteral("性格")},
             {QStringLiteral("per_id"), QStringLiteral("考勤卡ID号")},
             {QStringLiteral("per_card"), QStringLiteral("考勤卡号")},
             {QStringLiteral("父亲姓名"), QStringLiteral("父亲姓名")},
             {QStringLiteral("母亲姓名"), QStringLiteral("母亲姓名")},
             {QStringLiteral("父亲移动电话"), QStringLiteral("父亲移动电话")},
             {QStringLiteral("家庭电话"), QStringLiteral("家庭电话")},
             {QStringLiteral("家庭地址"), QStringLiteral("家庭地址")}},
            QStringLiteral("籍贯"),
            {},
            QStringLiteral("家庭地址")};
}

} // namespace

// The three boxes set here are the base page's own, under the names the student window uses; no
// second widgets are made. The base is constructed before the members, so its pointers are ready
// to be copied.
StudentBasicPage::StudentBasicPage(DataModule& dm, QWidget* parent)
    : RecordBasicPage(dm.students.records, studentBasicPage(), parent)
    , stuidBox(numberBox)
    , perIdBox(cardIdBox)
    , perCardBox(cardBox) {
    Dataset* stu = dm.students.records;
    // The arguments are the student dataset and its column, then the list to choose from and that
    // list's column.
    nationBox =
        new DbLookupCombo(stu, QStringLiteral("民族"), dm.lists.nations, QStringLiteral("nation"));
    classBox = new DbLookupCombo(stu, QStringLiteral("所在班级"), dm.lists.classes,
                                 QStringLiteral("cname"));
    dutyBox = new DbLookupCombo(stu, QStringLiteral("所在班级任职"), dm.lists.classDuties,
                                QStringLiteral("dutyname"));

    // Column 0 starts the left pair of a row and column 2 the right one; span widens the box over
    // further grid columns.
    auto add = [this](int r, int column, const QString& caption, QWidget* box, int span = 1) {
        details().add(r, column, caption, box, span);
    };
    int row = 0;
    add(row, 0, QStringLiteral("性别"),
        new DbComboBox(stu, QStringLiteral("性别"), {QStringLiteral("男"), QStringLiteral("女")}));
    // The increment belongs to the right-hand pair: the left one uses row unchanged, so both land
    // in the same row.
    add(row++, 2, QStringLiteral("民族"), nationBox);
    add(row, 0, QStringLiteral("籍贯"), nativePlaceWithEllipsis());
    add(row++, 2, QStringLiteral("班级"), classBox);
    add(row, 0, QStringLiteral("性格"),
        new DbComboBox(stu, QStringLiteral("性格"),
                       {QStringLiteral("开朗"), QStringLiteral("活泼"), QStringLiteral("好动"),
                        QStringLiteral("文静")}));
    add(row++, 2, QStringLiteral("班级任职"), dutyBox);
    add(row, 0, QStringLiteral("健康状况"),
        new DbComboBox(stu, QStringLiteral("health"),
                       {QStringLiteral("健康"), QStringLiteral("良好"), QStringLiteral("一般"),
                        QStringLiteral("较差")}));
    // The student's state is kept in the column 父亲民族, whatever its name says; the printed list
    // reads its 状态 from the same column.
    add(row++, 2, QStringLiteral("在园状态   "),
        new DbComboBox(stu, QStringLiteral("父亲民族"),
                       {QStringLiteral("在读"), QStringLiteral("休学"), QStringLiteral("退学"),
                        QStringLiteral("转学"), QStringLiteral("毕业")}));
    auto* birth = new DbDateEdit(stu, QStringLiteral("birth"));
    birth->setEmptyCalendarYearsBack(4); // the children are three to six years old
    add(row, 0, QStringLiteral("出生年月"), birth);
    add(row++, 2, QStringLiteral("入学时间"), new DbDateEdit(stu, QStringLiteral("addtime")));
    const QList<std::pair<QString, QString>> lines{
        {QStringLiteral("父亲姓名  "), QStringLiteral("父亲姓名")},
        {QStringLiteral("母亲姓名"), QStringLiteral("母亲姓名")},
        {QStringLiteral("移动电话"), QStringLiteral("父亲移动电话")},
        {QStringLiteral("家庭电话"), QStringLiteral("家庭电话")},
        {QStringLiteral("家长单位 "), QStringLiteral("父亲工作单位")},
        {QStringLiteral("单位电话  "), QStringLiteral("父亲工作单位电话")},
        {QStringLiteral("电子邮件"), QStringLiteral("email")}};
    // Even entries go to column 0 and odd ones to column 2, and the row advances after an odd one.
    // Five rows are filled before, so entries 0 and 1 share row 5, and entry 6, the last, stands
    // alone at the left of row 8.
    for (int i = 0; i < lines.size(); ++i) {
        add(row, (i % 2) * 2, lines[i].first, new DbEdit(stu, lines[i].second));
        if (i % 2 == 1)
            ++row;
    }
    // Takes the right half of row 8, which the odd number of lines above left open. With an even
    // number it would stand alone at the right of a new row.
    add(row++, 2, QStringLiteral("家庭住址"), addressWithEllipsis());
    // The memo stretches over the rest of row 9. The row is not advanced afterwards, so finish()
    // is given the last row in use.
    add(row, 0, QStringLiteral("其他备注    "), new DbMemo(stu, QStringLiteral("特殊情况备注")), 3);
    details().finish(row);
}

} // namespace zlv
