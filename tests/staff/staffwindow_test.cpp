/*
 * Runs the staff window against a prepared database and checks both what its widgets show and what
 * the tables hold afterwards. Each test builds its window or dialogs on one shared AppContext,
 * drives them through controls or through the datasets underneath, and then reads counts, status
 * texts or raw rows. The window and the test work on the same dm.staff.records, so moving or
 * editing that dataset here is the same as doing it in the window. Modal dialogs, file choices and
 * messages go to the fake services: a script or answer has to be enqueued before the call that
 * uses it, and titles and messages are read back after it.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "export/exportgrids.h"
#include "records/detaillistpage.h"
#include "records/historyentrydialog.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "staff/staffbasicpage.h"
#include "staff/staffcommands.h"
#include "staff/staffhistorydialogs.h"
#include "staff/stafflistreport.h"
#include "staff/staffrecordreport.h"
#include "staff/staffwindow.h"
#include "stafffixture.h"
#include "support/controls.h"
#include "support/sqlrows.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbedit.h"
#include "widgets/dbnavigator.h"
#include "widgets/dbphoto.h"
#include "widgets/statuspanel.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>

using namespace zlv;
using namespace zlv::test;

namespace {

// Adds to the shared staff fixture an administrator's session, two staff members whose addresses
// differ in a telling way, and the lists the combo boxes offer. A test that needs another start,
// such as an ordinary user or a third staff member, changes it before it calls openWindow().
class StaffWindowTest : public StaffFixtureOnEngines {
protected:
    void SetUp() override {
        StaffFixtureOnEngines::SetUp();
        // A skip or a fatal failure in the base set-up only ends that function, not this one.
        // Without the return, the inserts below would go on against a database that may not be
        // there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Most tests need the full window; the one about ordinary users switches this off again
        // before its window is built.
        session.isAdmin = true;
        // Both files hold one and the same entry. The tests later expect it as the sole offer for
        // 按户籍 and 按家庭住址, and in the native place box once its list drops down.
        for (const char* list : {"dz", "jg"})
            home.writeFile(QStringLiteral("text/%1.txt").arg(QLatin1String(list)),
                           "\xb1\xb1\xbe\xa9\r\n"); // 北京
        addStaff(QStringLiteral("T1"), QStringLiteral("甲"), QStringLiteral("1"),
                 QStringLiteral("100001"));
        addStaff(QStringLiteral("T2"), QStringLiteral("乙"), QStringLiteral("2"),
                 QStringLiteral("100002"));
        // The quote is doubled for SQL, so the stored address is 50%_'s. It carries both wildcards
        // of a LIKE pattern and the character that would end a text literal, which the literal
        // search is measured by.
        execOrFail(dm.database(),
                   QStringLiteral("update teacherinfo set sex = '女', data1 = '50%_''s' "
                                  "where teachid = 'T2'"));
        // Shares just the leading 50 with the other address. A search for 50% therefore finds one
        // row if the sign is taken literally, and two if it acts as a wildcard.
        execOrFail(
            dm.database(),
            QStringLiteral("update teacherinfo set data1 = '50 percent' where teachid = 'T1'"));
        // The search by 民族 is expected to offer exactly these two, in this order.
        execOrFail(
            dm.database(),
            QStringLiteral("insert into nation (nation, pid) values ('汉族', 1), ('回族', 2)"));
    }
    // The caller owns the window. It was built on the fixture's context, and a local variable in
    // the test body is gone before the fixture is, so the context outlives it.
    std::unique_ptr<StaffWindow> openWindow() {
        auto w = std::make_unique<StaffWindow>(context);
        w->show();
        return w;
    }
    // Picks a search field as a user would, by its visible text. A text that is not in the box
    // gives index -1, so the entry must match to the character.
    void chooseField(StaffWindow& w, const QString& entry) {
        control<QComboBox>(w, u"查询条件")
            ->setCurrentIndex(control<QComboBox>(w, u"查询条件")->findText(entry));
        // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the
        // signal is sent by hand with the index just set.
        Q_EMIT control<QComboBox>(w, u"查询条件")
            ->activated(control<QComboBox>(w, u"查询条件")->currentIndex());
    }
    // Opens and closes the drop-down before reading, so that a list filled only at the moment it
    // drops down is there to be read.
    QStringList valueChoices(StaffWindow& w) {
        control<QComboBox>(w, u"查询内容")->showPopup();
        control<QComboBox>(w, u"查询内容")->hidePopup();
        QStringList out;
        for (int i = 0; i < control<QComboBox>(w, u"查询内容")->count(); ++i)
            out << control<QComboBox>(w, u"查询内容")->itemText(i);
        return out;
    }

    // Has to stand before context, which is initialized from it. The tests change isAdmin after
    // context has been built and expect the window to follow.
    Session session;
    AppContext context{dm, fake.services(), session};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StaffWindowTest, bothEngines(), engineName);

TEST_P(StaffWindowTest, OthersThanAdministratorsBrowseAndSearchOnly) {
    session.isAdmin = false;
    auto w = openWindow();
    // A disabled parent disables its children in Qt, so checking the groups and the two pages
    // covers the fields inside them.
    for (QWidget* locked :
         QList<QWidget*>{w->findChild<DbNavigator*>(), control<QPushButton>(*w, u"打印"),
                         control<QPushButton>(*w, u"数据输出"), w->basicPage->requiredGroup,
                         w->basicPage->detailGroup, w->workHistoryPage, w->awardsPage})
        EXPECT_FALSE(locked->isEnabled()) << locked->accessibleName().toStdString();
    EXPECT_TRUE(w->basicPage->photo->actions().isEmpty());
    // Masks the one flag that allows typing into a cell. Row 0 exists thanks to the two staff
    // members of the set-up; an invalid index would normally carry no flags and prove nothing.
    EXPECT_FALSE(control<DataGrid>(*w, u"教工列表")
                     ->model()
                     ->flags(control<DataGrid>(*w, u"教工列表")->model()->index(0, 0)) &
                 Qt::ItemIsEditable);
    // Searching has to go on working with everything else locked: 乙 is the name of T2 alone, hence
    // one record.
    chooseField(*w, QStringLiteral("按姓名"));
    control<QComboBox>(*w, u"查询内容")->setEditText(QStringLiteral("乙"));
    EXPECT_EQ(dm.staff.records->recordCount(), 1);
    // the dialogs leave access to the window
    HistoryEntryDialog award(context, *dm.staff.awards, staffAwardDialog(), w.get());
    EXPECT_TRUE(award.saveButton()->isEnabled());
    EXPECT_TRUE(award.saveAndNewButton()->isEnabled());
}

TEST_P(StaffWindowTest, ChoosingAFieldShowsAllAtOnceAndTypedTextMatchesLiterally) {
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("教师信息管理中心"));
    // No field is chosen yet, so there is nothing to match a value against; each case below finds
    // the box enabled after chooseField().
    EXPECT_FALSE(control<QComboBox>(*w, u"查询内容")->isEnabled());
    struct Case {
        QString entry, value;
        int found;
    };
    // The addresses are 50 percent for T1 and 50%_'s for T2. 50% and _'s each find T2 alone, as no
    // character in them is special. The value 50 with a space on both sides finds both, which
    // works only if the outer spaces are dropped, since neither address has a space before the 50.
    // 丙 is nobody's name and covers the empty result.
    const QList<Case> cases{{QStringLiteral("按性别"), QStringLiteral("女"), 1},
                            {QStringLiteral("按家庭住址"), QStringLiteral("50%"), 1},
                            {QStringLiteral("按家庭住址"), QStringLiteral("_'s"), 1},
                            {QStringLiteral("按家庭住址"), QStringLiteral(" 50 "), 2},
                            {QStringLiteral("按编号"), QStringLiteral("T"), 2},
                            {QStringLiteral("按姓名"), QStringLiteral("丙"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.entry + u' ' + c.value).toStdString());
        // Leaves a stale value in the box on purpose. The count of 2 after chooseField() then
        // shows that the choice itself lifts the search, instead of applying 乙 to the new field.
        control<QComboBox>(*w, u"查询内容")->setEditText(QStringLiteral("乙"));
        chooseField(*w, c.entry);
        EXPECT_TRUE(control<QComboBox>(*w, u"查询内容")->isEnabled());
        EXPECT_EQ(dm.staff.records->recordCount(), 2) << "every staff member at once";
        EXPECT_EQ(w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text(),
                  QStringLiteral("用户您好：共有  2  条数据记录! "));
        control<QComboBox>(*w, u"查询内容")->setEditText(c.value);
        EXPECT_EQ(dm.staff.records->recordCount(), c.found) << c.value.toStdString();
        // An empty result changes the whole sentence and not just its number: the case of 丙
        // expects the apology, the others their count.
        EXPECT_EQ(w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text(),
                  c.found ? QStringLiteral("用户您好：一共找到  %1  条记录! ").arg(c.found)
                          : QStringLiteral("对不起，没有找到符合条件的记录！"));
    }
    // Even the search without a result reports in the status panel alone, so typing is not
    // interrupted by a message box.
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// One window serves all the cases, so each pass also shows that the entries of the field before it
// are gone. The last field, 按姓名, must come out with an empty list after four that offered
// something.
TEST_P(StaffWindowTest, SearchValueListsFollowTheChosenField) {
    auto w = openWindow();
    struct Case {
        QString entry;
        QStringList offered;
    };
    const QList<Case> cases{
        {QStringLiteral("按性别"), {QStringLiteral("男"), QStringLiteral("女")}},
        {QStringLiteral("按民族"), {QStringLiteral("汉族"), QStringLiteral("回族")}},
        {QStringLiteral("按户籍"), {QStringLiteral("北京")}},
        {QStringLiteral("按家庭住址"), {QStringLiteral("北京")}},
        {QStringLiteral("按姓名"), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        chooseField(*w, c.entry);
        EXPECT_EQ(valueChoices(*w), c.offered) << c.entry.toStdString();
    }
}

// Dropping the list down replaces the two built-in entries with those of the list and does not add
// to them, so two entries become one.
TEST_P(StaffWindowTest, NativePlaceOffersTheFixedEntriesUntilItsListDropsDown) {
    auto w = openWindow();
    DbComboBox* native = w->basicPage->nativePlaceBox;
    auto entries = [native] {
        QStringList out;
        for (int i = 0; i < native->count(); ++i)
            out << native->itemText(i);
        return out;
    };
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("本市"), QStringLiteral("外地")}));
    native->showPopup();
    native->hidePopup();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("北京")});
}

// Leaves an edit unposted and closes the window. The name is read with a separate statement,
// because the dataset's own buffer could still show the typed 丙.
TEST_P(StaffWindowTest, ExitLeavesAnEditedStaffRecordUnstored) {
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    ASSERT_TRUE(dm.staff.records->edit());
    dm.staff.records->setValue(QStringLiteral("name"), QStringLiteral("丙"));
    w->reject();
    // Destroying the window as well covers whatever its teardown might still do to the pending
    // edit.
    w.reset();
    EXPECT_EQ(rows(QStringLiteral("select name from teacherinfo where teachid = 'T1'")),
              QStringList{QStringLiteral("甲")});
    // The dataset belongs to the data module and outlives the window, so an edit left open here
    // would carry over to whoever uses the dataset next.
    EXPECT_FALSE(dm.staff.records->isEditing());
}

TEST_P(StaffWindowTest, NavigatorInsertOnWorkHistoryOpensTheDialogForTheCurrentStaffMember) {
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T2")));
    // The page in front decides what an insert on the staff dataset means. The enum's values
    // double as tab indexes, so tabs and enum have to keep the same order.
    w->findChild<QTabWidget*>()->setCurrentIndex(int(StaffPage::WorkHistory));
    // Stands in for the modal loop and has to be queued before insert(), which opens the dialog.
    // It fills the entry already started, stores it and returns the result a user's click would
    // give. The static_cast relies on this page opening a HistoryEntryDialog.
    fake.modals.scripts.enqueue([this](QDialog& dialog) {
        auto& entry = static_cast<HistoryEntryDialog&>(dialog);
        dm.staff.workHistory->setValue(QStringLiteral("modsorts"), QStringLiteral("自定"));
        entry.save();
        return int(QDialog::Accepted);
    });
    // what the navigator's "增加" does: on a detail page it starts no staff record
    EXPECT_FALSE(dm.staff.records->insert());
    EXPECT_EQ(fake.modals.titles, QStringList{QStringLiteral("教师工作经历信息管理")});
    // The refused insert must leave no blank staff record waiting to be posted, so both the state
    // and the number of rows are checked.
    EXPECT_EQ(dm.staff.records->state(), Dataset::State::Browse);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from teacherinfo")),
              QStringList{QStringLiteral("2")});
    // The script set only modsorts; T2 in the id column comes from the staff member who was
    // current when the dialog opened.
    EXPECT_EQ(rows(QStringLiteral("select id, modsorts from jobhistory")),
              QStringList{QStringLiteral("T2|自定")});
}

TEST_P(StaffWindowTest, DialogsStoreAnyTypeAndTheCloseBoxLeavesTheChangePending) {
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    Dataset* awards = dm.staff.awards;
    {
        // Built directly and not through the fake modal service, so that its show, close and
        // button click act on a real dialog. It is gone before the table is read.
        HistoryEntryDialog award(context, *awards, staffAwardDialog(), w.get());
        EXPECT_EQ(award.windowTitle(), QStringLiteral("教师奖惩详细信息"));
        ASSERT_TRUE(awards->append());
        award.saveAndNew(); // nothing typed: simply another new entry
        EXPECT_EQ(awards->state(), Dataset::State::Insert);
        // A reason without a type is enough for the entry to be stored; the missing type is the
        // gap between the two bars in T1||无类型.
        awards->setValue(QStringLiteral("reason"), QStringLiteral("无类型"));
        award.saveAndNew();
        // Goes into the fresh entry that the last saveAndNew() started. Closing by the box keeps
        // it pending, and only the dialog's own close button then drops it.
        awards->setValue(QStringLiteral("sorts"), QStringLiteral("自由类型"));
        award.show();
        award.close(); // the close box
        EXPECT_EQ(awards->state(), Dataset::State::Insert) << "left for the staff window";
        award.closeButton()->click();
        EXPECT_EQ(awards->state(), Dataset::State::Browse);
    }
    // Three entries were begun and one row exists: the untouched one and the one dropped at the
    // end left nothing behind.
    EXPECT_EQ(rows(QStringLiteral("select id, sorts, reason from tawd")),
              QStringList{QStringLiteral("T1||无类型")});
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_P(StaffWindowTest, APhotoIsStoredAsJpegAndANonPictureGivesNone) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Saved as BMP, so the jpeg format found in the database further down can only come from a
    // conversion.
    picture.save(home.path(QStringLiteral("photo.bmp")), "BMP");
    // The name promises a picture and the content is none, so the content has to decide.
    home.writeFile(QStringLiteral("fake.jpg"), QByteArray(5000, 'x'));
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    for (const auto& [file, stored] : {std::pair{"photo.bmp", true}, {"fake.jpg", false}}) {
        SCOPED_TRACE(file);
        // Answers the file choice loadPhoto() asks for; each pass uses up one answer.
        fake.files.answers.enqueue(home.path(QString::fromLatin1(file)));
        w->loadPhoto();
        // The second pass begins with the photo the first one stored. A file that is no picture
        // therefore has to clear the photo, not leave the old one standing.
        EXPECT_EQ(w->basicPage->photo->hasPicture(), stored) << file;
        ASSERT_TRUE(dm.staff.records->post()); // "保存"
        QBuffer buffer;
        // The format is judged from the stored bytes, not from the widget. An empty column yields
        // an empty format name, which is what the second pass expects.
        buffer.setData(dm.database()
                           .exec(QStringLiteral("select pic from teacherinfo where teachid = 'T1'"))
                           .rows[0][0]
                           .toByteArray());
        EXPECT_EQ(QImageReader(&buffer).format(), stored ? QByteArray("jpeg") : QByteArray());
    }
}

TEST_P(StaffWindowTest, ExportGridNamesTheSheetAndHoldsTheStaffColumns) {
    auto w = openWindow();
    DataGrid* grid = w->basicPage->exportGrid;
    EXPECT_EQ(grid->objectName(), exportedGridName);
    // The grid is there for the export alone and is not to show up on the page.
    EXPECT_TRUE(grid->isHidden());
    QAbstractItemModel* model = grid->model();
    // Stops the test on a wrong count, because the check of column 21 below needs all 22 columns,
    // numbered from 0.
    ASSERT_EQ(model->columnCount(), 22);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("教工编号"));
    EXPECT_EQ(model->headerData(21, Qt::Horizontal).toString(), QStringLiteral("考勤卡号"));
    w->exportToSpreadsheet();
    EXPECT_EQ(fake.desktop.opened.size(), 1);
    // With the dataset closed there are no rows to write, and the export has to answer with a
    // status text.
    dm.staff.records->close();
    w->exportToSpreadsheet();
    EXPECT_EQ(w->findChild<StatusPanel*>(QStringLiteral("searchStatus"))->text(),
              QStringLiteral("用户您好：当前没有数据记录可供输出"));
}

TEST_P(StaffWindowTest, ReportsShowTheCurrentStaffMemberOrEveryListedOne) {
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T2")));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encodes into jpeg through the buffer, which gives the record report a picture to place. Its
    // content does not matter, as only the presence of a picture item is checked.
    QImage(32, 40, QImage::Format_RGB32).save(&buffer, "JPEG");
    ASSERT_TRUE(dm.staff.records->edit());
    dm.staff.records->setValue(QStringLiteral("pic"), jpeg);
    ASSERT_TRUE(dm.staff.records->post());
    // Handed in rather than taken from the clock, so the prepared pages do not depend on the day
    // of the run.
    const QDate printed(2026, 12, 15);
    // This layout covers the current record only: T2 is current, so 乙 has to appear and 甲 must
    // not.
    const PreparedReport record = prepareReport(staffRecordReport(), dm.staff.records, printed);
    ASSERT_EQ(record.pages.size(), 1);
    const QStringList texts = record.pages[0].texts();
    EXPECT_EQ(texts.first(), QStringLiteral("幼儿园教师信息表"));
    EXPECT_TRUE(texts.contains(QStringLiteral("乙")));
    EXPECT_FALSE(texts.contains(QStringLiteral("甲")));
    QStringList captions; // vertical captions may stand one character a line
    // The loop variable is a copy, so stripping line breaks leaves texts as it was. A caption set
    // one character to a line then compares equal to the same caption written in one piece.
    for (QString text : texts)
        captions << text.remove(u'\n');
    for (const char* caption : {"个人简历", "论文著作", "加入时间", "办公电话"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(std::any_of(record.pages[0].items.begin(), record.pages[0].items.end(),
                            [](const PreparedItem& item) { return item.isPicture(); }));

    // The same dataset with the list layout gives every staff member and not just the current one.
    const PreparedReport list = prepareReport(staffListReport(), dm.staff.records, printed);
    ASSERT_EQ(list.pages.size(), 1);
    // The first eight texts are the title and the seven column captions in their printed order;
    // the rows come after them.
    EXPECT_EQ(list.pages[0].texts().mid(0, 8),
              (QStringList{QStringLiteral("幼儿园教工信息列表"), QStringLiteral("教工编号"),
                           QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
                           QStringLiteral("学历"), QStringLiteral("技术职称"),
                           QStringLiteral("联系电话")}));
    // Counts the texts that hold a capital T, which are the numbers T1 and T2. Another T anywhere
    // on the page would upset the count.
    EXPECT_EQ(list.pages[0].texts().filter(QStringLiteral("T")).size(), 2);
}

// The staff list is shown by name, descending, while the staff dataset keeps its
// statement's order (by number), which the navigator, "列印所有记录" and the export follow.
TEST_P(StaffWindowTest, TheListIsOrderedByNameWhileNavigatorReportAndExportFollowTheNumbers) {
    // no teacher is listed at the row the dataset holds them
    addStaff(QStringLiteral("T3"), QStringLiteral("王"), QStringLiteral("3"),
             QStringLiteral("100003"));
    auto w = openWindow();
    // Reads the first column of the visible list, which holds the names, from top to bottom.
    const auto listed = [&w] {
        QStringList names;
        for (int row = 0; row < control<DataGrid>(*w, u"教工列表")->model()->rowCount(); ++row)
            names << control<DataGrid>(*w, u"教工列表")->model()->index(row, 0).data().toString();
        return names;
    };
    // The list thus shows T2, T3, T1 while the dataset holds T1, T2, T3. List rows 0, 1, 2 are
    // dataset rows 1, 2, 0, so a row number of one used for the other would be noticed everywhere.
    EXPECT_EQ(listed(), (QStringList{"乙", "王", "甲"})); // by pinyin, descending: yi, wang, jia
    Dataset& staff = *dm.staff.records;
    const auto numbers = [&staff] {
        QStringList ids;
        for (int row = 0; row < staff.recordCount(); ++row)
            ids << staff.valueAt(row, QStringLiteral("teachid")).toString();
        return ids;
    };
    const QStringList byNumber{"T1", "T2", "T3"};
    EXPECT_EQ(numbers(), byNumber);
    // the export writes the rows of the export grid's dataset in its order
    EXPECT_EQ(exportGridOf(*w->basicPage->exportGrid).dataset, &staff);

    // First goes to the first record of the dataset, T1, and the list has to mark it in its last
    // row.
    w->findChild<DbNavigator*>()->run(DbNavigator::Button::First);
    EXPECT_EQ(staff.value(QStringLiteral("teachid")).toString(), QStringLiteral("T1"));
    EXPECT_EQ(control<DataGrid>(*w, u"教工列表")->currentIndex().row(), 2);
    // Next follows the numbers to T2, for which the mark in the list jumps from row 2 up to row 0.
    w->findChild<DbNavigator*>()->run(DbNavigator::Button::Next);
    EXPECT_EQ(staff.value(QStringLiteral("teachid")).toString(), QStringLiteral("T2"));
    EXPECT_EQ(control<DataGrid>(*w, u"教工列表")->currentIndex().row(), 0);
    // The opposite direction: picking list row 1, which is 王, must make T3 current, although T3 is
    // row 2 of the dataset.
    control<DataGrid>(*w, u"教工列表")
        ->setCurrentIndex(control<DataGrid>(*w, u"教工列表")->model()->index(1, 0));
    EXPECT_EQ(staff.value(QStringLiteral("teachid")).toString(), QStringLiteral("T3"));
    EXPECT_EQ(w->basicPage->numberBox->text(), QStringLiteral("T3"));

    QStringList printed;
    // The texts are copied out while the preview exists, for the test cannot reach the dialog
    // after printAllRecords() returns. If no preview comes or it has no page, printed stays empty
    // and the comparison below fails.
    fake.modals.scripts.enqueue([&printed](QDialog& dialog) {
        if (auto* preview = qobject_cast<ReportPreview*>(&dialog))
            printed = preview->report().pages.value(0).texts();
        return 0;
    });
    w->printAllRecords();
    // The pattern is anchored at both ends and keeps only texts made of a T and one digit, so
    // captions and names drop out while the order on the page remains.
    EXPECT_EQ(printed.filter(QRegularExpression(QStringLiteral("^T\\d$"))), byNumber);

    // a search lists its rows by name again; the dataset keeps the search's order
    chooseField(*w, QStringLiteral("按编号"));
    // T occurs in all three numbers, so the search brings back the same rows and both orders can
    // be compared with those seen before it.
    control<QComboBox>(*w, u"查询内容")->setEditText(QStringLiteral("T"));
    EXPECT_EQ(listed(), (QStringList{"乙", "王", "甲"}));
    EXPECT_EQ(numbers(), byNumber);
}

TEST_P(StaffWindowTest, APickedRowIsShownWhenTheWindowOpens) {
    // No window has opened the dataset yet, and a record is needed to take a bookmark from.
    reopen(dm.staff.records);
    ASSERT_TRUE(locateStaff(QStringLiteral("T2")));
    const Dataset::Bookmark picked = dm.staff.records->bookmark();
    // Moves away from the bookmarked record, so that T2 being current at the end can only come
    // from the bookmark.
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    StaffWindow w(context);
    // Has to come before show(), since the record is to be current when the window appears.
    w.showRecordWhenShown(picked);
    w.show();
    EXPECT_EQ(dm.staff.records->value(QStringLiteral("teachid")).toString(), QStringLiteral("T2"));
}

TEST_P(StaffWindowTest, TheStaffCommandOpensTheWindow) {
    CommandTable commands;
    registerStaffCommands(commands, context);
    ASSERT_TRUE(commands.contains(cmd::staff));
    EXPECT_TRUE(commands.run(cmd::staff, nullptr));
    // The title recorded by the fake modal service shows that the command led to the staff window.
    EXPECT_EQ(fake.modals.titles, QStringList{QStringLiteral("教师信息管理中心")});
}

// Showing "工作经历" and "奖惩情况" starts a new entry on their empty lists; storing
// the staff member stores neither.
TEST_P(StaffWindowTest, ShowingTheDetailPagesStoresNoEmptyEntryWithTheStaffMember) {
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    for (StaffPage page : {StaffPage::WorkHistory, StaffPage::Awards})
        w->findChild<QTabWidget*>()->setCurrentIndex(int(page));
    // The staff record is edited only after both pages were shown, so their new entries already
    // exist when it is posted.
    ASSERT_TRUE(dm.staff.records->edit());
    dm.staff.records->setValue(QStringLiteral("name"), QStringLiteral("丙"));
    ASSERT_TRUE(dm.staff.records->post()); // the navigator's "保存"
    EXPECT_EQ(rows(QStringLiteral("select name from teacherinfo where teachid = 'T1'")),
              QStringList{QStringLiteral("丙")});
    // Neither table may hold a row, not even one with just the staff member's number filled in.
    EXPECT_TRUE(rows(QStringLiteral("select id from jobhistory")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select id from tawd")).isEmpty());
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// "保存" on a new entry nobody typed into (after "保存并新添", or on an empty list)
// closes the dialog and stores nothing; a typed one is stored.
TEST_P(StaffWindowTest, SaveOnAnUntouchedNewEntryStoresNothing) {
    auto w = openWindow();
    ASSERT_TRUE(locateStaff(QStringLiteral("T1")));
    Dataset* history = dm.staff.workHistory;
    {
        HistoryEntryDialog entry(context, *history, workHistoryDialog(), w.get());
        ASSERT_TRUE(history->append());
        // One typed column is enough to make this first entry count as touched, so saveAndNew()
        // stores it.
        history->setValue(QStringLiteral("unit"), QStringLiteral("一园"));
        entry.saveAndNew();
        // 一园 is stored by now and a second entry is open with nothing typed; it is this one that
        // save() meets below.
        EXPECT_EQ(history->state(), Dataset::State::Insert);
        entry.show();
        entry.save();
        EXPECT_FALSE(entry.isVisible());
        // Browse means that the untouched entry was dropped and not merely left pending behind the
        // closed dialog.
        EXPECT_EQ(history->state(), Dataset::State::Browse);
    }
    EXPECT_EQ(rows(QStringLiteral("select id, unit from jobhistory")),
              QStringList{QStringLiteral("T1|一园")});
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}
