#include "app/datagrid.h"
#include "app/datasetmodel.h"
#include "app/dbcombo.h"
#include "app/dbdateedit.h"
#include "app/dbedit.h"
#include "app/dblookupcombo.h"
#include "app/dbmemo.h"
#include "app/dbnavigator.h"
#include "studentfixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

using namespace zlv;
using namespace zlv::test;

namespace {

// Typing as an input method does it: Chinese text is committed, not keyed.
void typeText(QWidget* box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

class DbControlsTest : public StudentFixture {
protected:
    void SetUp() override {
        StudentFixture::SetUp();
        addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                   QStringLiteral("1"), QStringLiteral("大一班"));
        addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
                   QStringLiteral("2"));
        reopen(dm.tblstu);
    }
};

} // namespace

TEST_F(DbControlsTest, BoxesFollowTheRecordWriteTypedTextAndKeepToTheDeclaredLength) {
    DbEdit name(dm.tblstu, QStringLiteral("name"));
    DbComboBox health(dm.tblstu, QStringLiteral("health"), {QStringLiteral("健康")});
    DbMemo remark(dm.tblawd, QStringLiteral("remark"));
    EXPECT_EQ(name.text(), QStringLiteral("甲"));
    EXPECT_EQ(name.maxLength(), 16);
    EXPECT_EQ(health.lineEdit()->maxLength(), 10);

    dm.tblstu->next();
    EXPECT_EQ(name.text(), QStringLiteral("乙"));
    typeText(&name, QStringLiteral("丙"));
    EXPECT_EQ(dm.tblstu->state(), Dataset::State::Edit);
    EXPECT_EQ(dm.tblstu->value(QStringLiteral("name")).toString(), QStringLiteral("乙丙"));
    typeText(health.lineEdit(), QStringLiteral("自定义"));
    EXPECT_EQ(dm.tblstu->value(QStringLiteral("health")).toString(), QStringLiteral("自定义"));
    dm.tblstu->cancel();
    EXPECT_EQ(name.text(), QStringLiteral("乙"));
    EXPECT_EQ(health.currentText(), QString());

    // a memo on a text(200) field is cut at 200 characters; typing into the empty list starts a
    // new award for the current student
    remark.setPlainText(QString(250, u'字'));
    EXPECT_EQ(dm.tblawd->state(), Dataset::State::Insert);
    EXPECT_EQ(dm.tblawd->value(QStringLiteral("remark")).toString().size(), 200);
    EXPECT_EQ(dm.tblawd->value(QStringLiteral("id")).toString(), QStringLiteral("S2"));
}

TEST_F(DbControlsTest, DateBoxCanBeEmptyAgain) {
    DbDateEdit birth(dm.tblstu, QStringLiteral("birth"));
    EXPECT_TRUE(birth.isEmpty());
    birth.setDate(QDate(2020, 5, 6));
    EXPECT_EQ(dm.tblstu->value(QStringLiteral("birth")).toDateTime().date(), QDate(2020, 5, 6));
    birth.selectAll();
    QTest::keyClick(&birth, Qt::Key_Delete);
    EXPECT_TRUE(birth.isEmpty());
    EXPECT_TRUE(dm.tblstu->value(QStringLiteral("birth")).isNull());
}

TEST_F(DbControlsTest, LookupListOffersTheListDatasetAndWritesTheChoice) {
    dm.adodb.exec(
        QStringLiteral("insert into class (depid, cname) values ('1', '大一班'), ('2', '大二班')"));
    reopen(dm.AQclass);
    DbLookupCombo cls(dm.tblstu, QStringLiteral("所在班级"), dm.AQclass, QStringLiteral("cname"));
    int dropDowns = 0;
    QObject::connect(&cls, &DbLookupCombo::dropDown, [&] { ++dropDowns; });
    EXPECT_EQ(cls.comboBox()->count(), 2);
    EXPECT_EQ(cls.comboBox()->currentText(), QStringLiteral("大一班"));
    cls.comboBox()->showPopup();
    EXPECT_EQ(dropDowns, 1);
    cls.comboBox()->hidePopup();
    Q_EMIT cls.comboBox()->activated(1);
    EXPECT_EQ(dm.tblstu->value(QStringLiteral("所在班级")).toString(), QStringLiteral("大二班"));
}

TEST_F(DbControlsTest, NavigatorActsThroughTheHooksAndStaysSilentOnARefusal) {
    DbNavigator nav(dm.tblstu, fake.messages);
    nav.run(DbNavigator::Button::Last);
    EXPECT_EQ(dm.tblstu->recNo(), 1);
    EXPECT_FALSE(nav.button(DbNavigator::Button::Post)->isEnabled());

    window.page = StudentPage::Awards;
    window.onDetailWindow = [&] { dm.tblawd->cancel(); };
    nav.run(DbNavigator::Button::Insert);
    EXPECT_EQ(window.detailWindows, QList<StudentPage>{StudentPage::Awards});
    EXPECT_EQ(dm.tblstu->recordCount(), 2);
    EXPECT_TRUE(fake.messages.shown.isEmpty());

    window.page = StudentPage::Basic;
    nav.run(DbNavigator::Button::Insert);
    EXPECT_TRUE(nav.button(DbNavigator::Button::Post)->isEnabled());
    nav.run(DbNavigator::Button::Post); // required fields missing: M1 only
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("提示信息"));
    nav.run(DbNavigator::Button::Cancel);
    EXPECT_EQ(dm.tblstu->recordCount(), 2);
}

TEST_F(DbControlsTest, GridModelEditsInPlaceThroughTheRules) {
    DatasetModel model(dm.tblstu, {{QStringLiteral("name"), QStringLiteral("姓名")},
                                   {QStringLiteral("性别"), QStringLiteral("性别")}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEditable(true);
    DataGrid grid(&model);
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("丁"), Qt::EditRole));
    EXPECT_TRUE(dm.tblstu->post());
    EXPECT_EQ(rows(QStringLiteral("select name from student where stuid = 'S2'")),
              QStringList{QStringLiteral("丁")});
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("甲"));
}
