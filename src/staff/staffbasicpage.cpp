/*
 * Builds the page on which a staff member's own data is entered. A setup tells the base page the
 * key boxes, the export columns and the columns of native place and address; the constructor then
 * creates boxes bound to columns of the staff dataset and lays them out as a grid of captions and
 * boxes. The two boxes backed by lists from the database stay reachable as members, because the
 * staff window wires them to their category lists after construction.
 */
#include "staffbasicpage.h"

#include "records/recordform.h"
#include "store/datamodule.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"

namespace zlv {
namespace {

RecordBasicPageSetup staffBasicPage() {
    RecordBasicPageSetup setup;
    // These are the same four columns that staffRecordRules names as required; a change to one
    // list belongs in the other too.
    setup.keyBoxes = {{QStringLiteral("教工编号    "), QStringLiteral("teachid")},
                      {QStringLiteral("姓名"), QStringLiteral("name")},
                      {QStringLiteral("考情卡ID号  "), QStringLiteral("kqid")},
                      {QStringLiteral("考勤卡号"), QStringLiteral("kqnum")}};
    // the spreadsheet's columns: field and heading
    const QList<std::pair<const char*, const char*>> exported{{"teachid", "教工编号"},
                                                              {"name", "姓名"},
                                                              {"sex", "性别"},
                                                              {"teacsort", "职工类型"},
                                                              {"dept", "工作部门"},
                                                              {"birth", "出生日期"},
                                                              {"techlevel", "职称"},
                                                              {"duty", "职务"},
                                                              {"native", "籍贯"},
                                                              {"nation", "民族"},
                                                              {"jobphone", "工作电话"},
                                                              {"Email", "电子邮件"},
                                                              {"mobile", "联系电话"},
                                                              {"studylevel", "学历"},
                                                              {"major", "专业"},
                                                              {"college", "毕业院校"},
                                                              {"graduatedate", "毕业日期"},
                                                              {"addtime", "入职时间"},
                                                              {"identitycard", "身份证号"},
                                                              {"political", "政治面貌"},
                                                              {"kqid", "考勤卡ID号"},
                                                              {"kqnum", "考勤卡号"}};
    // Field names are plain ASCII, so Latin-1 is enough for them; the headings are Chinese and
    // must be read as UTF-8 or they would turn into wrong characters.
    for (const auto& [field, heading] : exported)
        setup.exportColumns.append({QString::fromLatin1(field), QString::fromUtf8(heading)});
    setup.nativePlaceColumn = QStringLiteral("native");
    // offered until the native-place list first drops down
    setup.nativePlaceChoices = {QStringLiteral("本市"), QStringLiteral("外地")};
    // The home address is stored in `data1`, the column that the staff window's address search
    // uses as well. It is not among the export columns above.
    setup.addressColumn = QStringLiteral("data1");
    return setup;
}

} // namespace

// The setup goes to the base class first, so the body can already ask it for the native place and
// address boxes and for the detail grid.
StaffBasicPage::StaffBasicPage(DataModule& dm, QWidget* parent)
    : RecordBasicPage(dm.staff.records, staffBasicPage(), parent) {
    Dataset* staff = dm.staff.records;
    // The three helpers capture the dataset pointer by value and return a new box without a
    // parent; each box has to be handed to the detail grid below. The column name must match the
    // dataset's field.
    auto choices = [staff](const char* column, const QStringList& entries) {
        return new DbComboBox(staff, QString::fromLatin1(column), entries);
    };
    auto line = [staff](const char* column) {
        return new DbEdit(staff, QString::fromLatin1(column));
    };
    auto date = [staff](const char* column) {
        return new DbDateEdit(staff, QString::fromLatin1(column));
    };
    // A lookup box names two columns: the staff column that it edits and the list column that it
    // offers. For the nation both are called `nation`, while a duty is stored in `duty` and listed
    // by `name`.
    nationBox = new DbLookupCombo(staff, QStringLiteral("nation"), dm.lists.nations,
                                  QStringLiteral("nation"));
    dutyBox = new DbLookupCombo(staff, QStringLiteral("duty"), dm.lists.staffDuties,
                                QStringLiteral("name"));

    // captions and boxes in tab order, two to a row
    const QList<std::pair<QString, QWidget*>> boxes{
        {QStringLiteral("性别"), choices("sex", {QStringLiteral("男"), QStringLiteral("女")})},
        {QStringLiteral("民族"), nationBox},
        {QStringLiteral("籍贯    "), nativePlaceWithEllipsis()},
        {QStringLiteral("职务"), dutyBox},
        {QStringLiteral("职称"), line("techlevel")},
        {QStringLiteral("学历"),
         choices("studylevel",
                 {QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("中专"),
                  QStringLiteral("大专"), QStringLiteral("本科"), QStringLiteral("硕士"),
                  QStringLiteral("博士"), QStringLiteral("博士以上")})},
        {QStringLiteral("出生年月"), date("birth")},
        {QStringLiteral("入职时间"), date("addtime")},
        {QStringLiteral("工作部门"), line("dept")},
        {QStringLiteral("职工类型"),
         choices("teacsort", {QStringLiteral("试用员工"), QStringLiteral("临时员工"),
                              QStringLiteral("正式员工"), QStringLiteral("停薪留职"),
                              QStringLiteral("退休员工")})},
        {QStringLiteral("毕业院校"), line("college")},
        {QStringLiteral("所学专业  "), line("major")},
        {QStringLiteral("政治面貌"),
         choices("political", {QStringLiteral("普通群众"), QStringLiteral("共青团员"),
                               QStringLiteral("中共党员"), QStringLiteral("民主党派")})},
        {QStringLiteral("毕业时间"), date("graduatedate")},
        {QStringLiteral("身份证号"), line("identitycard")},
        {QStringLiteral("联系电话"), line("mobile")},
        {QStringLiteral("工作电话    "), line("jobphone")},
        {QStringLiteral("电子邮件"), line("Email")},
    };
    // The index gives the place: entry 5, the study level, goes to row 5 / 2 = 2 and column (5 %
    // 2) * 2 = 2. Columns advance by two because a caption and its box stand side by side.
    // Inserting an entry therefore shifts all later ones.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        details().add(int(i / 2), int(i % 2) * 2, boxes[i].first, boxes[i].second);
    // Rounds up so that an odd number of boxes still leaves the address a row of its own: the 18
    // boxes fill rows 0 to 8 and the address takes row 9; a 19th box would use row 9 and push it
    // to row 10.
    const int last = int((boxes.size() + 1) / 2);
    details().add(last, 0, QStringLiteral("家庭住址"), addressWithEllipsis(), 3);
    details().finish(last + 1);
}

} // namespace zlv
