#include "studentbasicpage.h"

#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbphoto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zlv {

void addCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box,
                  int span) {
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    box->setAccessibleName(caption.trimmed());
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1, 1, span);
}

StudentBasicPage::StudentBasicPage(DataModule& dm, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    requiredGroup = buildRequiredGroup(dm);
    detailGroup = buildDetailGroup(dm);
    layout->addWidget(requiredGroup);
    layout->addWidget(detailGroup, 1);
}

QGroupBox* StudentBasicPage::buildRequiredGroup(DataModule& dm) {
    auto* group = new QGroupBox(QStringLiteral(" 必填信息 "));
    auto* row = new QHBoxLayout(group);
    auto* grid = new QGridLayout;
    Dataset* stu = dm.students.records;
    stuidBox = new DbEdit(stu, QStringLiteral("stuid"));
    nameBox = new DbEdit(stu, QStringLiteral("name"));
    perIdBox = new DbEdit(stu, QStringLiteral("per_id"));
    perCardBox = new DbEdit(stu, QStringLiteral("per_card"));
    addCaptioned(grid, 0, 0, QStringLiteral("学号"), stuidBox);
    addCaptioned(grid, 1, 0, QStringLiteral("姓名"), nameBox);
    addCaptioned(grid, 2, 0, QStringLiteral("接送卡ID号  "), perIdBox);
    addCaptioned(grid, 3, 0, QStringLiteral("接送卡号"), perCardBox);
    row->addLayout(grid, 1);

    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(new QLabel(QStringLiteral("照片")));
    photo = new DbPhoto;
    photo->setAccessibleName(QStringLiteral("照片"));
    photo->setFixedSize(96, 120);
    photoColumn->addWidget(photo);
    row->addLayout(photoColumn);

    // exists only for the export: the columns and headings of the spreadsheet
    auto* exportModel =
        new DatasetModel(stu,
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
                         this);
    exportGrid = new DataGrid(exportModel, group);
    exportGrid->setObjectName(QStringLiteral("DBGrid1"));
    exportGrid->hide();
    return group;
}

QGroupBox* StudentBasicPage::buildDetailGroup(DataModule& dm) {
    auto* group = new QGroupBox(QStringLiteral(" 详细信息 "));
    auto* grid = new QGridLayout(group);
    Dataset* stu = dm.students.records;
    auto withEllipsis = [](DbComboBox* box, QToolButton** ellipsis) {
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        row->addWidget(box, 1);
        *ellipsis = new QToolButton;
        (*ellipsis)->setText(QStringLiteral("…"));
        (*ellipsis)->setAccessibleName(QStringLiteral("…"));
        (*ellipsis)->setFocusPolicy(Qt::NoFocus);
        row->addWidget(*ellipsis);
        holder->setFocusProxy(box);
        return holder;
    };

    nationBox =
        new DbLookupCombo(stu, QStringLiteral("民族"), dm.lists.nations, QStringLiteral("nation"));
    classBox = new DbLookupCombo(stu, QStringLiteral("所在班级"), dm.lists.classes,
                                 QStringLiteral("cname"));
    dutyBox = new DbLookupCombo(stu, QStringLiteral("所在班级任职"), dm.lists.classDuties,
                                QStringLiteral("dutyname"));
    nativePlaceBox = new DbComboBox(stu, QStringLiteral("籍贯"));
    addressBox = new DbComboBox(stu, QStringLiteral("家庭地址"));

    QList<QWidget*> order; // the tab order is the order of the captions
    auto add = [grid, &order](int r, int column, const QString& caption, QWidget* box,
                              int span = 1) {
        addCaptioned(grid, r, column, caption, box, span);
        order << box;
    };
    int row = 0;
    add(row, 0, QStringLiteral("性别"),
        new DbComboBox(stu, QStringLiteral("性别"), {QStringLiteral("男"), QStringLiteral("女")}));
    add(row++, 2, QStringLiteral("民族"), nationBox);
    add(row, 0, QStringLiteral("籍贯"), withEllipsis(nativePlaceBox, &nativePlaceEllipsis));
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
    for (int i = 0; i < lines.size(); ++i) {
        add(row, (i % 2) * 2, lines[i].first, new DbEdit(stu, lines[i].second));
        if (i % 2 == 1)
            ++row;
    }
    add(row++, 2, QStringLiteral("家庭住址"), withEllipsis(addressBox, &addressEllipsis));
    add(row, 0, QStringLiteral("其他备注    "), new DbMemo(stu, QStringLiteral("特殊情况备注")), 3);
    grid->setRowStretch(row, 1);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return group;
}

} // namespace zlv
