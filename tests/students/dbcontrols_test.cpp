/*
 * Drives the data-bound widgets against the student datasets on both engines. Each test builds
 * widgets on a dataset, changes one side and checks the other: text typed into a box must appear
 * in the record, and a move or a cancel in the dataset must appear in the box. The navigator and
 * the grid are tested with the student rules attached, so their actions also pass through the
 * rules' hooks and messages. Every test starts with two stored students and the list reopened on
 * them.
 */
#include "studentfixture.h"
#include "support/sqlrows.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dblookupcombo.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"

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
    // Sent, not posted: the box has handled the text by the time this returns.
    QApplication::sendEvent(box, &event);
}

class DbControlsTest : public StudentFixtureOnEngines {
protected:
    void SetUp() override {
        StudentFixtureOnEngines::SetUp();
        // A base SetUp that skips or fails still returns here normally; going on would write to a
        // database that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("1"),
                   QStringLiteral("1"), QStringLiteral("大一班"));
        addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("2"),
                   QStringLiteral("2"));
        // The two rows were written by SQL, past the dataset, which shows them only after it has
        // read the table again.
        reopen(dm.students.records);
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, DbControlsTest, bothEngines(), engineName);

TEST_P(DbControlsTest, BoxesFollowTheRecordWriteTypedTextAndKeepToTheDeclaredLength) {
    DbEdit name(dm.students.records, QStringLiteral("name"));
    DbComboBox health(dm.students.records, QStringLiteral("health"), {QStringLiteral("健康")});
    DbMemo remark(dm.students.awards, QStringLiteral("remark"));
    EXPECT_EQ(name.text(), QStringLiteral("甲"));
    // No limit is passed to the boxes; they take 16 and 10 from the fields they are bound to.
    EXPECT_EQ(name.maxLength(), 16);
    EXPECT_EQ(health.lineEdit()->maxLength(), 10);

    dm.students.records->next();
    EXPECT_EQ(name.text(), QStringLiteral("乙"));
    // The committed text joins what the box holds, 乙 becoming 乙丙, and this alone puts the record
    // into Edit without a call to edit().
    typeText(&name, QStringLiteral("丙"));
    EXPECT_EQ(dm.students.records->state(), Dataset::State::Edit);
    EXPECT_EQ(dm.students.records->value(QStringLiteral("name")).toString(),
              QStringLiteral("乙丙"));
    // The combo offers only 健康, so this shows that a text outside its list is accepted too.
    typeText(health.lineEdit(), QStringLiteral("自定义"));
    EXPECT_EQ(dm.students.records->value(QStringLiteral("health")).toString(),
              QStringLiteral("自定义"));
    // One cancel takes back both typed values, and both boxes must follow: the name to 乙, health
    // to empty.
    dm.students.records->cancel();
    EXPECT_EQ(name.text(), QStringLiteral("乙"));
    EXPECT_EQ(health.currentText(), QString());

    // a memo on a text(200) field is cut at 200 characters; typing into the empty list starts a
    // new award for the current student
    remark.setPlainText(QString(250, u'字'));
    EXPECT_EQ(dm.students.awards->state(), Dataset::State::Insert);
    EXPECT_EQ(dm.students.awards->value(QStringLiteral("remark")).toString().size(), 200);
    // The test sets no id; the new award gets it from the student that is current, S2 after the
    // next() above.
    EXPECT_EQ(dm.students.awards->value(QStringLiteral("id")).toString(), QStringLiteral("S2"));
}

TEST_P(DbControlsTest, DateBoxCanBeEmptyAgain) {
    DbDateEdit birth(dm.students.records, QStringLiteral("birth"));
    EXPECT_TRUE(birth.isEmpty());
    birth.setDate(QDate(2020, 5, 6));
    EXPECT_EQ(dm.students.records->value(QStringLiteral("birth")).toDateTime().date(),
              QDate(2020, 5, 6));
    birth.selectAll();
    QTest::keyClick(&birth, Qt::Key_Delete);
    EXPECT_TRUE(birth.isEmpty());
    // An emptied box must leave NULL in the record, not the former date or some default one.
    EXPECT_TRUE(dm.students.records->value(QStringLiteral("birth")).isNull());
}

TEST_P(DbControlsTest, LookupListOffersTheListDatasetAndWritesTheChoice) {
    execOrFail(
        dm.database(),
        QStringLiteral("insert into class (depid, cname) values ('1', '大一班'), ('2', '大二班')"));
    // The classes were inserted after the list dataset had been opened, so it has to read them
    // now.
    reopen(dm.lists.classes);
    DbLookupCombo cls(dm.students.records, QStringLiteral("所在班级"), dm.lists.classes,
                      QStringLiteral("cname"));
    int dropDowns = 0;
    QObject::connect(&cls, &DbLookupCombo::dropDown, [&] { ++dropDowns; });
    EXPECT_EQ(cls.comboBox()->count(), 2);
    EXPECT_EQ(cls.comboBox()->currentText(), QStringLiteral("大一班"));
    cls.comboBox()->showPopup();
    EXPECT_EQ(dropDowns, 1);
    cls.comboBox()->hidePopup();
    // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the
    // signal is raised by hand. Row 1 is 大二班.
    Q_EMIT cls.comboBox()->activated(1);
    EXPECT_EQ(dm.students.records->value(QStringLiteral("所在班级")).toString(),
              QStringLiteral("大二班"));
}

TEST_P(DbControlsTest, NavigatorActsThroughTheHooksAndStaysSilentOnARefusal) {
    DbNavigator nav(dm.students.records, fake.messages);
    nav.run(DbNavigator::Button::Last);
    // recNo() counts from 0, so the last of two students is 1.
    EXPECT_EQ(dm.students.records->recNo(), 1);
    EXPECT_FALSE(nav.button(DbNavigator::Button::Post)->isEnabled());

    window.page = StudentPage::Awards;
    // Called where the detail window would be open; cancelling here plays a user who closes it
    // without storing.
    window.onDetailWindow = [&] { dm.students.awards->cancel(); };
    nav.run(DbNavigator::Button::Insert);
    EXPECT_EQ(window.detailWindows, QList<StudentPage>{StudentPage::Awards});
    // On the awards page the insert goes to an award instead. The student list stays at 2, and the
    // navigator must not report the refused student insert as an error.
    EXPECT_EQ(dm.students.records->recordCount(), 2);
    EXPECT_TRUE(fake.messages.shown.isEmpty());

    window.page = StudentPage::Basic;
    nav.run(DbNavigator::Button::Insert);
    EXPECT_TRUE(nav.button(DbNavigator::Button::Post)->isEnabled());
    nav.run(DbNavigator::Button::Post);   // required fields missing: that message only
    QCoreApplication::sendPostedEvents(); // told once the store has ended
    // Two messages here would mean that the navigator reported the refusal on top of the rule's
    // own box.
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("提示信息"));
    nav.run(DbNavigator::Button::Cancel);
    EXPECT_EQ(dm.students.records->recordCount(), 2);
}

TEST_P(DbControlsTest, GridLetsAnUntouchedInsertGoWithoutStoringIt) {
    DatasetModel model(dm.students.records, {{QStringLiteral("name"), QStringLiteral("姓名")}});
    DataGrid grid(&model);
    Dataset* students = dm.students.records;
    ASSERT_TRUE(students->moveTo(0));
    ASSERT_TRUE(students->append());
    // Rows 0 and 1 are the stored students, so the appended one is row 2 and the grid has to move
    // there.
    EXPECT_EQ(grid.currentIndex().row(), 2);
    students->cancel();
    // the store rule was not asked about the dropped row
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(students->state(), Dataset::State::Browse);
    EXPECT_EQ(students->recordCount(), 2);
    // Row 2 is gone after the cancel; the grid must stand on the dataset's current record again.
    EXPECT_EQ(grid.currentIndex().row(), students->recNo());
}

TEST_P(DbControlsTest, GridModelEditsInPlaceThroughTheRules) {
    DatasetModel model(dm.students.records, {{QStringLiteral("name"), QStringLiteral("姓名")},
                                             {QStringLiteral("性别"), QStringLiteral("性别")}});
    // Created before any change, so that it watches the edit and the sort below; in Fatal mode a
    // broken model contract ends the test program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEditable(true);
    DataGrid grid(&model);
    // Row 1 is S2. setData() only changes the open record; the table gets the new name with the
    // post() that follows.
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("丁"), Qt::EditRole));
    EXPECT_TRUE(dm.students.records->post());
    EXPECT_EQ(rows(QStringLiteral("select name from student where stuid = 'S2'")),
              QStringList{QStringLiteral("丁")});
    model.sort(0, Qt::DescendingOrder);
    // 甲 sorts after 丁, so descending order puts it in row 0, where ascending order would have 丁.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("甲"));
}
