/*
 * Drives the student window and its dialogs as a user would, then checks the result in two places:
 * the shared datasets in dm and the rows read back by SQL. The fixture prepares two students, S1
 * and S2, and the cases run once for each value of bothEngines(). Windows, dialogs and tests work
 * on the same datasets, so a test can position or edit a record in dm and expect the window to act
 * on it. Messages, file choices, modal dialogs and the desktop are fakes: a file answer or a modal
 * script has to be queued before the call that uses it, and what was shown is read afterwards.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "comments/commentseditor.h"
#include "comments/teachingtrackingdialog.h"
#include "export/exportgrids.h"
#include "fees/feewindow.h"
#include "records/recordphoto.h"
#include "studentfixture.h"
#include "students/studentbasicpage.h"
#include "students/studenthistorydialogs.h"
#include "students/studentscommands.h"
#include "students/studentsearch.h"
#include "students/studentwindow.h"
#include "support/controls.h"
#include "support/failingsql.h"
#include "support/sqlrows.h"
#include "support/typing.h"
#include "widgets/datagrid.h"
#include "widgets/dbedit.h"
#include "widgets/dbfieldlink.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/dbphoto.h"
#include "widgets/statuspanel.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

using namespace zlv;
using namespace zlv::test;

namespace {

// Extends the per-engine fixture with a session, an application context and two students whose
// columns differ just enough for the searches to tell them apart.
class StudentWindowTest : public StudentFixtureOnEngines {
protected:
    // Runs before each test. The base fixture has to come first, because the files and students
    // below go into the home and database it prepares.
    void SetUp() override {
        StudentFixtureOnEngines::SetUp();
        // A skip or a fatal assertion inside the base SetUp returns from that function alone, so
        // without this check the setup would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tests start with an administrator's rights; those about other users switch this off
        // before they build the window or dialog they examine.
        session.isAdmin = true;
        for (const char* list : {"dz", "jg", "yx"})
            home.writeFile(QStringLiteral("text/%1.txt").arg(QLatin1String(list)),
                           "\xb1\xb1\xbe\xa9\r\n");
        addStudent(QStringLiteral("S1"), QStringLiteral("甲"), QStringLiteral("100001"),
                   QStringLiteral("1"));
        addStudent(QStringLiteral("S2"), QStringLiteral("乙"), QStringLiteral("100002"),
                   QStringLiteral("2"));
        // The two work units are chosen for the search test. S2 holds 50%_'s, with both LIKE
        // wildcards and a quote, while S1 holds "50 percent": a search for "50%" that treated % as
        // a wildcard would find both students instead of S2 alone.
        execOrFail(dm.database(),
                   QStringLiteral("update student set 性别 = '女', 父亲工作单位 = '50%_''s' "
                                  "where stuid = 'S2'"));
        execOrFail(
            dm.database(),
            QStringLiteral("update student set 父亲工作单位 = '50 percent' where stuid = 'S1'"));
    }
    // The caller owns the window. Resetting the pointer, or letting it go out of scope, destroys
    // the window while the datasets in dm live on for the next one.
    std::unique_ptr<StudentWindow> openWindow(StudentWindowView view = StudentWindowView::Records) {
        auto w = std::make_unique<StudentWindow>(context, view);
        w->show();
        return w;
    }
    // Picks the column to search by, then types the value, as a user would; the search follows
    // from the signals of the two boxes, with no button to press.
    void searchFor(StudentWindow& w, const QString& entry, const QString& value) {
        control<QComboBox>(w, u"查询条件")
            ->setCurrentIndex(control<QComboBox>(w, u"查询条件")->findText(entry));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        Q_EMIT control<QComboBox>(w, u"查询条件")
            ->activated(control<QComboBox>(w, u"查询条件")->currentIndex());
        // The extra "x" makes sure the second call changes the text. Searching for an empty value
        // in an already empty box would otherwise signal nothing; this way the text goes from "x"
        // to "".
        control<QComboBox>(w, u"查询内容")
            ->setEditText(value + QStringLiteral("x")); // typed, then corrected
        control<QComboBox>(w, u"查询内容")->setEditText(value);
    }

    // Declared before context, since members are initialised in declaration order and context is
    // built from it. Tests change isAdmin after that and expect windows to follow, so context has
    // to see this very object.
    Session session;
    AppContext context{dm, fake.services(), session};
};

} // namespace

// A TEST_P suite runs nothing until it is instantiated; this gives each test one run per engine,
// named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StudentWindowTest, bothEngines(), engineName);

TEST_P(StudentWindowTest, EachViewShowsItsPagesAndOpensOnItsPage) {
    // One row per view: the tab indexes that must be visible, the page in front, whether the
    // export button shows, and whether opening alone reads the fees.
    struct Case {
        StudentWindowView view;
        QList<int> pages;
        StudentPage opening;
        bool exportShown;
        bool feesRead; // fees are read only while their page is shown
    };
    // S1 gets two fees and S2 one, so the record count shows whose fees were read.
    for (const char* stuid : {"S1", "S1", "S2"})
        execOrFail(dm.database(),
                   QStringLiteral("insert into charge (id, chargeman) values (?, '本人')"),
                   {QString::fromLatin1(stuid)});
    // True when the fees dataset is open and holds the fees of the student the window stands on.
    // It asks dm who that is, so the test does not depend on which student comes first.
    auto feesOfCurrentStudent = [this] {
        const QString stuid = dm.students.records->value(QStringLiteral("stuid")).toString();
        return dm.students.fees->isActive() &&
               dm.students.fees->recordCount() == (stuid == u"S1" ? 2 : 1) &&
               dm.students.fees->value(QStringLiteral("id")).toString() == stuid;
    };
    const QList<Case> cases{
        {StudentWindowView::Records, {0, 1, 2, 3, 4}, StudentPage::Basic, true, false},
        {StudentWindowView::Fees, {0, 5}, StudentPage::Fees, false, true},
        {StudentWindowView::Tracking, {0, 5, 6}, StudentPage::Tracking, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opening page " << int(c.opening));
        auto w = openWindow(c.view);
        // For the fees view the right fees must be loaded; for the other two the dataset must
        // still be closed. The tracking row comes after the fees row, so it also shows that fees
        // read by an earlier window are not left open for the next.
        EXPECT_EQ(c.feesRead ? feesOfCurrentStudent() : !dm.students.fees->isActive(), true)
            << int(c.opening);
        QList<int> shown;
        // Hidden pages still count as tabs, so visibility is asked tab by tab and the indexes keep
        // matching StudentPage.
        for (int i = 0; i < w->findChild<QTabWidget*>()->count(); ++i)
            if (w->findChild<QTabWidget*>()->isTabVisible(i))
                shown << i;
        EXPECT_EQ(shown, c.pages);
        EXPECT_EQ(w->activePage(), c.opening);
        EXPECT_EQ(control<QPushButton>(*w, u"数据输出")->isVisibleTo(w.get()), c.exportShown);
        // The tracking view shows the fees tab without opening on it: the fees are closed until
        // the tab is chosen, and choosing it reads them.
        if (c.opening == StudentPage::Tracking) {
            w->findChild<QTabWidget*>()->setCurrentIndex(int(StudentPage::Fees));
            EXPECT_TRUE(feesOfCurrentStudent());
        }
    }
}

TEST_P(StudentWindowTest, EachStudentCommandOpensTheWindowInItsView) {
    CommandTable commands;
    registerStudentsCommands(commands, context);
    const std::pair<QString, StudentWindowView> cases[] = {
        {cmd::studentRecords, StudentWindowView::Records},
        {cmd::studentFees, StudentWindowView::Fees},
        {cmd::studentTracking, StudentWindowView::Tracking}};
    for (const auto& [name, view] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Stays empty if the command opens no window, so the comparison below fails instead of
        // passing on a value left from an earlier command.
        std::optional<StudentWindowView> opened;
        // The script takes the place of the user while the dialog is modal. The cast to a
        // reference throws if the command opened some other kind of dialog.
        fake.modals.scripts.enqueue([&opened](QDialog& dialog) {
            opened = dynamic_cast<StudentWindow&>(dialog).view();
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(commands.run(name, nullptr));
        EXPECT_EQ(opened, view);
    }
}

TEST_P(StudentWindowTest, OthersThanAdministratorsBrowseAndSearchOnly) {
    // Has to precede the construction of the window, whose controls are checked as they stand
    // right after opening.
    session.isAdmin = false;
    StudentWindow w(context, StudentWindowView::Records);
    w.show();
    EXPECT_FALSE(w.findChild<DbNavigator*>()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, u"打印")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, u"数据输出")->isEnabled());
    EXPECT_FALSE(w.findChild<StudentBasicPage*>()->requiredGroup->isEnabled());
    // A disabled group normally greys its text. Comparing the disabled colour with the active one
    // shows that the required fields can still be read by users who may not change them.
    const QPalette shown = w.findChild<StudentBasicPage*>()->requiredGroup->palette();
    EXPECT_EQ(shown.color(QPalette::Disabled, QPalette::Text),
              shown.color(QPalette::Active, QPalette::Text))
        << "the disabled group stays readable";
    EXPECT_TRUE(w.findChild<StudentBasicPage*>()->photo->actions().isEmpty());
    EXPECT_TRUE(control<DataGrid>(w, u"学生列表")->isEnabled());
    // Searching must keep working without administrator rights: one of the two students has this
    // name.
    searchFor(w, QStringLiteral("按姓名"), QStringLiteral("乙"));
    EXPECT_EQ(dm.students.records->recordCount(), 1);
}

TEST_P(StudentWindowTest, SearchMatchesTypedTextLiterallyAndCounts) {
    auto w = openWindow();
    // No column has been chosen yet, so there is nothing to type a value for; the loop below
    // expects the box enabled after each choice.
    EXPECT_FALSE(control<QComboBox>(*w, u"查询内容")->isEnabled());
    struct Case {
        QString entry, value;
        int found;
    };
    // The expected counts rest on the fixture's two work units. "50%" and "_'s" are found in S2
    // alone, so % and the quote reach the database as plain text. " 50 " is trimmed to "50", which
    // both units contain; untrimmed, it would match neither, as no unit has a blank before the 50.
    const QList<Case> cases{
        {QStringLiteral("按性别"), QStringLiteral("女"), 1},
        {QStringLiteral("按家长工作单位"), QStringLiteral("50%"), 1},
        {QStringLiteral("按家长工作单位"), QStringLiteral("_'s"), 1},
        {QStringLiteral("按家长工作单位"), QStringLiteral(" 50 "), 2},
        // control characters are trimmed like blanks
        {QStringLiteral("按姓名"), QChar(u'\x01') + QStringLiteral("丙") + QChar(0), 0},
        {QStringLiteral("按性别"), QChar(0) + QStringLiteral("女\t"), 1},
        {QStringLiteral("按姓名"), QStringLiteral("丙"), 0},
        // an empty value finds every student whose column holds a value
        {QStringLiteral("按性别"), QString(), 1},
        {QStringLiteral("按奖励情况"), QString(), 0}};
    // The searches run in one window, so each has to replace the result of the one before: the
    // count goes up to 2 and back to 0 along the way.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.entry + u' ' + c.value).toStdString());
        searchFor(*w, c.entry, c.value);
        EXPECT_TRUE(control<QComboBox>(*w, u"查询内容")->isEnabled());
        EXPECT_EQ(dm.students.records->recordCount(), c.found) << c.value.toStdString();
        // The status line carries the outcome, with its own wording for no match; the check after
        // the loop that no message box appeared covers the failed searches too.
        EXPECT_EQ(w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text(),
                  c.found ? QStringLiteral("用户您好：一共找到  %1  条记录! ").arg(c.found)
                          : QStringLiteral("对不起，没有找到符合条件的记录！"));
    }
    // Drops the search condition, so both students are back and the status text changes from
    // "found" to "in total".
    w->showAll();
    EXPECT_EQ(w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text(),
              QStringLiteral("用户您好：共有  2  条数据记录! "));
    EXPECT_EQ(
        w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->accessibleName(),
        w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text()); // read as it changes
    EXPECT_TRUE(fake.messages.shown.isEmpty()) << fake.messages.texts().join(u'|').toStdString();

    // the search stays in force for the next opening
    searchFor(*w, QStringLiteral("按性别"), QStringLiteral("女"));
    // The first window must be gone before the second opens, so that the condition can only have
    // survived in the shared data.
    w.reset();
    w = openWindow();
    EXPECT_EQ(dm.students.records->recordCount(), 1);
}

// The list follows every keystroke: a value too long to search for is refused as it comes in,
// and the list stays as the last search left it.
TEST_P(StudentWindowTest, ASearchValueBeyondTheLimitIsRefusedWhereItIsTyped) {
    auto w = openWindow();
    // Sets a baseline that a mistaken search would disturb: one student matches, where no
    // condition would give 2 and an unmatched value 0.
    searchFor(*w, QStringLiteral("按性别"), QStringLiteral("女"));
    ASSERT_EQ(dm.students.records->recordCount(), 1);
    forgetNotice();
    // The paste is refused as a whole, not cut to the limit: the box keeps its single character
    // instead of the first 200 pasted ones.
    pasteInto(control<QComboBox>(*w, u"查询内容")->lineEdit(), QString(100000, u'女'));
    EXPECT_EQ(control<QComboBox>(*w, u"查询内容")->currentText(), QStringLiteral("女"));
    EXPECT_EQ(noticeShown(), QStringLiteral("查询内容太长，最多 200 个字"));
    EXPECT_EQ(dm.students.records->recordCount(), 1);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_P(StudentWindowTest, InsertOnTheFeesPageOpensTheFeeWindowForTheCurrentStudent) {
    auto w = openWindow(StudentWindowView::Fees);
    ASSERT_EQ(w->activePage(), StudentPage::Fees);
    // Runs inside the navigator's Insert below. By the time the fee window is shown, the fees
    // dataset is already in Insert state, and the script fills in that pending row. It sets no
    // student id, yet the stored row must carry the current student's.
    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        auto& fees = dynamic_cast<FeeWindow&>(dialog);
        EXPECT_EQ(dm.students.fees->state(), Dataset::State::Insert);
        dm.students.fees->setValue(QStringLiteral("handday"), QDate(2024, 3, 1));
        dm.students.fees->setValue(QStringLiteral("chargeman"), QStringLiteral("父亲"));
        dm.students.fees->setValue(QStringLiteral("getman"), QStringLiteral("0"));
        dm.students.fees->setValue(QStringLiteral("studycharge"), 1000);
        fees.save();
        return QDialog::Accepted;
    });
    const QString current = dm.students.records->value(QStringLiteral("stuid")).toString();
    // The navigator acts on the page in front: here Insert adds a fee, and the student count
    // checked below stays at 2.
    w->findChild<DbNavigator*>()->run(DbNavigator::Button::Insert);
    EXPECT_EQ(fake.modals.titles, QStringList{QStringLiteral("收费信息管理")});
    EXPECT_EQ(dm.students.records->recordCount(), 2);
    EXPECT_EQ(rows(QStringLiteral("select id, chargeman, studycharge from charge")),
              QStringList{current + QStringLiteral("|父亲|1000")});
}

TEST_P(StudentWindowTest, FeeWindowKeepsARefusedFeeAndStartsAnotherAfterAStore) {
    auto w = openWindow(StudentWindowView::Fees);
    FeeWindow fees(context, w.get());
    ASSERT_TRUE(dm.students.fees->append());
    dm.students.fees->setValue(QStringLiteral("chargeman"), QStringLiteral("本人"));
    fees.save(); // no payment date
    EXPECT_EQ(fake.messages.texts(),
              QStringList{QStringLiteral("用户你好：\r\r必填信息不能为空！")});
    // Zero is the result of a dialog that has not been accepted; together with the value still in
    // the dataset it shows that the refusal cost the user nothing typed.
    EXPECT_EQ(fees.result(), 0);
    EXPECT_EQ(dm.students.fees->value(QStringLiteral("chargeman")).toString(),
              QStringLiteral("本人"));
    dm.students.fees->setValue(QStringLiteral("handday"), QDate(2024, 3, 1));
    dm.students.fees->setValue(QStringLiteral("getman"), QStringLiteral("0"));
    // With the date filled in, the same pending fee is stored, and the dataset goes straight on to
    // a new one.
    fees.saveAndNew();
    EXPECT_EQ(dm.students.fees->state(), Dataset::State::Insert);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from charge")),
              QStringList{QStringLiteral("1")});
    fees.saveAndNew(); // nothing typed: the empty fee is dropped and another started
    // One stored fee plus the one just started. Had the empty fee been kept, there would be three.
    EXPECT_EQ(dm.students.fees->recordCount(), 2);
}

TEST_P(StudentWindowTest, APhotoIsStoredAsJpegAndBadFilesGiveNone) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(home.path(QStringLiteral("photo.bmp")), "BMP");
    picture.save(home.path(QStringLiteral("photo.png")), "PNG");
    // Files with an accepted extension but no image inside: the first even starts like a bitmap,
    // so neither the name nor the opening bytes may be enough.
    home.writeFile(QStringLiteral("fake.bmp"), QByteArray("BM not really a bitmap"));
    home.writeFile(QStringLiteral("fake.jpg"), QByteArray(5000, 'x'));
    struct Case {
        QString file;
        bool picture;
    };
    // The good file has to come first. It leaves a picture stored with S1, so the PNG that follows
    // also shows that a refused file takes the earlier picture away, both from the page and from
    // the database.
    const QList<Case> cases{{QStringLiteral("photo.bmp"), true},
                            {QStringLiteral("photo.png"), false},
                            {QStringLiteral("fake.bmp"), false},
                            {QStringLiteral("fake.jpg"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        auto w = openWindow();
        fake.files.answers.enqueue(home.path(c.file));
        w->loadPhoto();
        EXPECT_EQ(w->findChild<StudentBasicPage*>()->photo->hasPicture(), c.picture)
            << c.file.toStdString();
        w->reject(); // "退出" stores the record being edited
        const QByteArray stored =
            dm.database()
                .exec(QStringLiteral("select pic from student where stuid = 'S1'"))
                .rows[0][0]
                .toByteArray();
        // The reader detects the format from the stored bytes. "jpeg" for a BMP source proves the
        // conversion, and an empty format means that no readable picture was stored.
        QBuffer buffer;
        buffer.setData(stored);
        EXPECT_EQ(QImageReader(&buffer).format(), c.picture ? QByteArray("jpeg") : QByteArray());
    }
    EXPECT_EQ(fake.files.filters.first(),
              QStringLiteral("Windows32位图(*.bmp,*.jpg,*.jpeg) (*.bmp *.jpg *.jpeg)"));

    auto w = openWindow();
    fake.files.answers.enqueue(home.path(QStringLiteral("photo.bmp")));
    w->loadPhoto();
    // Stores the picture first, so that clearing is tried on a record that already has one in the
    // database.
    ASSERT_TRUE(dm.students.records->post());
    w->clearPhoto();
    EXPECT_FALSE(w->findChild<StudentBasicPage*>()->photo->hasPicture());
    // No post follows clearPhoto(), so the clearing has to reach the database by itself, and it
    // has to leave NULL: an empty blob would still be returned by this query.
    EXPECT_TRUE(
        rows(QStringLiteral("select pic from student where stuid = 'S1' and pic is not null"))
            .isEmpty());
}

TEST_P(StudentWindowTest, EscAfterADuplicateCardShowsTheMessageAndClosesWithoutStoring) {
    auto w = openWindow();
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    DbEdit* card = w->findChild<StudentBasicPage*>()->perCardBox;
    // The box gets its focus event by hand, since the test does not rely on the platform giving
    // the window real focus.
    QFocusEvent entering(QEvent::FocusIn);
    QApplication::sendEvent(card, &entering);
    card->setText(QStringLiteral("100002"));
    // setText() does not emit textEdited(), which Qt sends for typing only; the signal makes the
    // change count as the user's own edit.
    Q_EMIT card->textEdited(card->text());
    w->reject();
    QCoreApplication::sendPostedEvents(); // told once the store has ended
    EXPECT_EQ(fake.messages.texts(),
              QStringList{QStringLiteral("用户你好：\r\r对不起，接送卡号不能重复！   ")});
    // Destroying the window is part of the check: the refused card number must not be stored on
    // that way out either, so S1 keeps 100001.
    w.reset();
    EXPECT_EQ(rows(QStringLiteral("select per_card from student where stuid = 'S1'")),
              QStringList{QStringLiteral("100001")});
}

TEST_P(StudentWindowTest, ExitThatCannotStoreSaysWhyAndKeepsTheWindowOpen) {
    auto w = openWindow();
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    // the database refuses every change, as a locked or full one would
    ASSERT_TRUE(refuseUpdates(dm.database(), QStringLiteral("student"),
                              QStringLiteral("database is locked")));
    DbEdit* name = nullptr;
    // The name box is found through the field it is bound to, which holds however the boxes are
    // ordered or labelled on the page.
    for (DbEdit* box : w->findChild<StudentBasicPage*>()->findChildren<DbEdit*>())
        if (box->link()->fieldName() == QStringLiteral("name"))
            name = box;
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("丙"));
    Q_EMIT name->textEdited(name->text());
    // Unlike the duplicate card, a failing database must not cost the user the edit: the window
    // stays open, the reason is shown once, and the dataset keeps the new name for another try.
    w->reject();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown.first().text.contains(QStringLiteral("database is locked")));
    EXPECT_EQ(dm.students.records->value(QStringLiteral("name")).toString(), QStringLiteral("丙"));

    // once the database takes it, "退出" stores and closes
    ASSERT_TRUE(allowUpdates(dm.database(), QStringLiteral("student")));
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rows(QStringLiteral("select name from student where stuid = 'S1'")),
              QStringList{QStringLiteral("丙")});
}

TEST_P(StudentWindowTest, AwardDialogRefusesAnEmptyTypeAndStoresFreeText) {
    auto w = openWindow();
    {
        AwardDialog award(context, w.get());
        ASSERT_TRUE(dm.students.awards->append());
        award.saveAndNew(); // nothing typed: simply another new entry
        EXPECT_TRUE(fake.messages.shown.isEmpty());
        dm.students.awards->setValue(QStringLiteral("reason"), QStringLiteral("原因"));
        award.saveAndNew();                   // typed, but no type: refused, the entry stays
        QCoreApplication::sendPostedEvents(); // told once the store has ended
        EXPECT_EQ(fake.messages.texts(),
                  QStringList{QStringLiteral("用户你好：\r\r对不起，必填信息不能为空！  ")});
        EXPECT_EQ(dm.students.awards->value(QStringLiteral("reason")).toString(),
                  QStringLiteral("原因"));
        // Filling in the type completes the entry refused above, so the reason typed earlier is
        // stored along with it.
        dm.students.awards->setValue(QStringLiteral("sorts"), QStringLiteral("自创奖"));
        award.save();
        EXPECT_EQ(award.result(), int(QDialog::Accepted));
    }
    {
        StatusChangeDialog change(context, w.get());
        ASSERT_TRUE(dm.students.statusChanges->append());
        dm.students.statusChanges->setValue(QStringLiteral("unit"), QStringLiteral("某校"));
        change.save(); // refused, closed and dropped
        EXPECT_EQ(dm.students.statusChanges->state(), Dataset::State::Browse);
    }
    // Exactly one row: the empty entry that was passed over at the start has left nothing behind.
    EXPECT_EQ(rows(QStringLiteral("select sorts, reason from award")),
              QStringList{QStringLiteral("自创奖|原因")});
    EXPECT_TRUE(rows(QStringLiteral("select * from modhistory")).isEmpty());

    // The student window was opened with full rights; the dialog still has to come up without its
    // save buttons, as it is built after the change.
    session.isAdmin = false;
    AwardDialog readOnly(context, w.get());
    EXPECT_FALSE(readOnly.saveButton()->isEnabled());
    EXPECT_FALSE(readOnly.saveAndNewButton()->isEnabled());
}

TEST_P(StudentWindowTest, CommentsAreStoredWithQuotesAndTheStudentStaysCurrent) {
    // This test opens no student window, so it has to open the student records itself before the
    // editor can use them.
    reopen(dm.students.records);
    CommentsEditor editor(context);
    editor.show();
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S2")));
    editor.storeComment(); // not editing: nothing stored
    editor.appendPhrase(QStringLiteral("活泼"));
    editor.appendPhrase(QStringLiteral("可爱，it's"));
    // A change to another column is left pending on purpose. Storing the comment must write the
    // comment alone, so the row below still has the old name.
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("改名"));
    editor.storeComment();
    EXPECT_EQ(dm.students.records->value(QStringLiteral("stuid")).toString(), QStringLiteral("S2"));
    // The two phrases are joined in the order they were appended, and the quote in the second
    // arrives unchanged.
    EXPECT_EQ(rows(QStringLiteral("select name, 老师评语 from student where stuid = 'S2'")),
              QStringList{QStringLiteral("乙|活泼可爱，it's")});
}

TEST_P(StudentWindowTest, ExportHandsTheHiddenGridToTheSpreadsheetOrSaysThereIsNothing) {
    // A reference, so the size checks below see what the exports add; a copy would stay empty.
    const QList<QUrl>& opened = fake.desktop.opened;
    auto w = openWindow();
    w->exportToSpreadsheet();
    EXPECT_EQ(opened.size(), 1);
    // With the dataset closed there is nothing to hand over: the status line says so, and the
    // count of opened documents stays at 1.
    dm.students.records->close();
    w->exportToSpreadsheet();
    EXPECT_EQ(w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text(),
              QStringLiteral("用户您好：当前没有数据记录可供输出"));
    EXPECT_EQ(opened.size(), 1);
}

TEST_P(StudentWindowTest, TrackingStartsARecordFromAPhraseAndSaveAlwaysCloses) {
    auto w = openWindow(StudentWindowView::Tracking);
    TeachingTrackingDialog tracking(context, w.get());
    EXPECT_EQ(dm.students.teachingNotes->recordCount(), 0);
    // The student has no notes yet, so both moves meet an empty list and have to pass without
    // trouble.
    tracking.previous();
    tracking.next();
    // No record was started by hand. Appending a phrase begins one, and the second phrase joins
    // the same record, as the single stored row shows.
    tracking.appendPhrase(QStringLiteral("北京"));
    tracking.appendPhrase(QStringLiteral("上海"));
    EXPECT_EQ(dm.students.teachingNotes->state(), Dataset::State::Insert);
    tracking.save();
    EXPECT_EQ(tracking.result(), int(QDialog::Accepted));
    // The test sets no id; the new note has to take it from the student the window stands on.
    EXPECT_EQ(rows(QStringLiteral("select id, testhistory from teachcase")),
              QStringList{dm.students.records->value(QStringLiteral("stuid")).toString() +
                          QStringLiteral("|北京上海")});
}

TEST_P(StudentWindowTest, CaretIndicatorCountsCharactersOrGbkBytes) {
    reopen(dm.students.records);
    DbMemo memo(dm.students.records, QStringLiteral("老师评语"));
    memo.setPlainText(QStringLiteral("ab\n中文x\n"));
    QTextCursor cursor = memo.textCursor();
    // Position 6 is on the second line, after three characters, so the column is 4. In GBK the two
    // Chinese characters take two bytes each and the x one: 5 bytes before the caret, hence column
    // 6.
    cursor.setPosition(6); // after "中文x"
    memo.setTextCursor(cursor);
    EXPECT_EQ(memo.caretIndicator(DbMemo::Units::Characters),
              QStringLiteral("行：2列：4此行字节数3"));
    EXPECT_EQ(memo.caretIndicator(DbMemo::Units::GbkBytes),
              QStringLiteral("行：2列：6此行字节数5"));
    // The text ends with a line break, so its end lies on an empty third line, at column 1 with a
    // count of 0.
    cursor.movePosition(QTextCursor::End);
    memo.setTextCursor(cursor);
    EXPECT_EQ(memo.caretIndicator(DbMemo::Units::GbkBytes),
              QStringLiteral("行：3列：1此行字节数0"));
}

// The number box keeps the focus while the number is corrected twice, each time
// stored by the navigator's "保存": the register follows both corrections.
TEST_P(StudentWindowTest, CorrectingTheNumberTwiceInOneVisitMovesTheRegisterRowBothTimes) {
    // Gives S1 its row in the register table tmp, which has to follow the student's number.
    addSlot(QStringLiteral("S1"), QStringLiteral("0001"));
    auto w = openWindow();
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    DbEdit* number = w->findChild<StudentBasicPage*>()->stuidBox;
    // Sent once for both corrections. A number remembered at this moment is still S1 when the
    // second correction is stored, while the register row already says S8.
    QFocusEvent entering(QEvent::FocusIn);
    QApplication::sendEvent(number, &entering);
    // The row moves from S1 to S8 and then to S9. The second step works only if it looks for the
    // number stored last, not the one the box had on entry.
    for (const QString& typed : {QStringLiteral("S8"), QStringLiteral("S9")}) {
        number->setText(typed);
        Q_EMIT number->textEdited(number->text());
        ASSERT_TRUE(dm.students.records->post()) << typed.toStdString();
        EXPECT_EQ(rows(QStringLiteral("select stuid, per_id from tmp")),
                  QStringList{typed + QStringLiteral("|0001")});
    }
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Showing the award and status pages starts a new entry on their empty lists; storing
// and leaving the student stores neither.
TEST_P(StudentWindowTest, ShowingTheDetailPagesStoresNoEmptyEntryWithTheStudent) {
    auto w = openWindow();
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    // Ends on the basic page, so the student is stored while the entries started on the other two
    // pages are still untouched.
    for (StudentPage page : {StudentPage::Awards, StudentPage::StatusChanges, StudentPage::Basic})
        w->findChild<QTabWidget*>()->setCurrentIndex(int(page));
    ASSERT_TRUE(dm.students.records->edit());
    dm.students.records->setValue(QStringLiteral("name"), QStringLiteral("丙"));
    ASSERT_TRUE(dm.students.records->post());
    // Record numbers start at 0 and there are two students, so this picks whichever is not
    // current, and the move really leaves the student.
    ASSERT_TRUE(dm.students.records->moveTo(dm.students.records->recNo() == 0 ? 1 : 0));
    w->reject();
    w.reset();
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    // Both detail tables are counted in one sum, which is zero only when neither got a row.
    EXPECT_EQ(rows(QStringLiteral("select (select count(*) from award) + (select count(*) from "
                                  "modhistory)")),
              QStringList{QStringLiteral("0")});
}
