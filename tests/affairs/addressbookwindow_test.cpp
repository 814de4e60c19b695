/*
 * Drives the address book window through its controls, keys and public methods, and checks the
 * list, the database and the recorded messages after each step. Three contacts are stored before
 * every test, so the expected counts start from three. Dialogs that would block are played by
 * scripts queued in the fakes before the call that opens them; message boxes take their answers
 * from a queue in the same way. The new-contact dialog is not modal, so the tests reach it through
 * the window while the list stays usable.
 */
#include "affairs/addressbookwindow.h"
#include "affairs/persondialog.h"
#include "affairsfixture.h"
#include "reports/reportpreview.h"
#include "support/controls.h"
#include "support/typing.h"
#include "widgets/datagrid.h"
#include "widgets/dbedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

using namespace zlv;
using zlv::test::AffairsTestOnEngines;
using zlv::test::control;

namespace {

class AddressBookTest : public AffairsTestOnEngines {
protected:
    // A failed assertion or a skip in the base SetUp ends just that function, so it has to be
    // checked here; otherwise the inserts would run on a database that may not be connected.
    void SetUp() override {
        AffairsTestOnEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The blanks around this address matter: the mail test expects them to be gone from the
        // mailto link.
        addContact(QStringLiteral("王小明"), QStringLiteral("男"),
                   QStringLiteral(" wxm@example.org  "));
        addContact(QStringLiteral("李明"), QStringLiteral("女"));
        // Without a sex the fixture stores null, which is why a search by sex with an empty text
        // leaves 张三 out.
        addContact(QStringLiteral("张三"));
    }
    // The names as the window's list shows them (its own order: the dataset keeps the
    // statement's).
    static QStringList names(const AddressBookWindow& window) {
        QStringList shown;
        // Reads the grid's own model, not the dataset, so the result has the order the user sees;
        // column 0 holds the name.
        const QAbstractItemModel* list = control<DataGrid>(window, u"通讯录")->model();
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->index(row, 0).data().toString();
        return shown;
    }
    static void search(AddressBookWindow& window, int field, const QString& text) {
        // Setting the index from code does not emit activated(), which QComboBox keeps for a
        // user's choice. The helper therefore changes the field without setting off what such a
        // choice does.
        control<QComboBox>(window, u"查询条件")->setCurrentIndex(field);
        type(control<QLineEdit>(window, u"查询内容"), text);
        window.search();
    }
};

// Every TEST_P of this suite runs once for each engine in bothEngines().
INSTANTIATE_TEST_SUITE_P(Engines, AddressBookTest, zlv::test::bothEngines(), zlv::test::engineName);

TEST_P(AddressBookTest, SearchesByPartOfANameAndAnotherFieldShowsAllAgain) {
    // A fourth contact, also without a sex, so that the name search and the sex search each have
    // two rows to leave out of four.
    addContact(QStringLiteral("赵六"));
    AddressBookWindow window(context);
    window.show();
    EXPECT_EQ(control<QComboBox>(window, u"查询条件")->currentText(), QStringLiteral("按姓名"));
    EXPECT_EQ(names(window),
              (QStringList{"赵六", "张三", "王小明", "李明"})); // by name (pinyin), descending
    search(window, 0, QStringLiteral("明"));
    EXPECT_EQ(names(window), (QStringList{"王小明", "李明"}));
    QTest::keyClick(control<QLineEdit>(window, u"查询内容"), Qt::Key_Return); // the default button
    EXPECT_EQ(names(window), (QStringList{"王小明", "李明"}));
    search(window, 1, QString()); // empty text: every contact with a sex
    EXPECT_EQ(names(window), (QStringList{"王小明", "李明"}));
    // Stands in for the user picking another field: the signal alone has to bring back all four
    // contacts, with no call to search().
    Q_EMIT control<QComboBox>(window, u"查询条件")->activated(2);
    EXPECT_EQ(names(window).size(), 4);
}

// On the file a search for a very long text used to fail and leave the list empty; it is
// refused where it is typed, and the list keeps the last search.
TEST_P(AddressBookTest, ASearchTextBeyondTheLimitIsRefusedAndTheListStays) {
    AddressBookWindow window(context);
    window.show();
    search(window, 0, QStringLiteral("明"));
    // Clears what an earlier step may have left, so the notice read below belongs to this paste.
    test::forgetNotice();
    // Goes in as a paste instead of through type(), whose setText() would not be input by the
    // user. 100000 characters are far above the limit of 200.
    test::pasteInto(control<QLineEdit>(window, u"查询内容"), QString(100000, u'明'));
    EXPECT_EQ(control<QLineEdit>(window, u"查询内容")->text(), QStringLiteral("明"));
    EXPECT_EQ(test::noticeShown(), QStringLiteral("查询内容太长，最多 200 个字"));
    // The box still holds "明", so Return repeats the last search and the same two names remain.
    QTest::keyClick(control<QLineEdit>(window, u"查询内容"), Qt::Key_Return);
    EXPECT_EQ(names(window), (QStringList{"王小明", "李明"}));
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_P(AddressBookTest, PrintsOnlyWhatTheSearchShows) {
    AddressBookWindow window(context);
    window.show();
    search(window, 0, QStringLiteral("明"));
    QStringList printed;
    // Queued before printList(), which hands the preview to the script. The texts are copied into
    // a local because the checks run after the preview has been dealt with. value(0) yields an
    // empty page when there is none, so the checks fail instead of reading out of range.
    fakes.modals.scripts << [&](QDialog& preview) {
        printed = static_cast<ReportPreview&>(preview).report().pages.value(0).texts();
        return 0;
    };
    window.printList();
    EXPECT_TRUE(printed.contains(QStringLiteral("王小明")));
    EXPECT_TRUE(printed.contains(QStringLiteral("李明")));
    // 张三 is in the table but not in the search result, so his absence shows that the report
    // follows the list.
    EXPECT_FALSE(printed.contains(QStringLiteral("张三")));
}

TEST_P(AddressBookTest, DeleteOnAnEmptyListSaysSoAndOtherwiseAsks) {
    AddressBookWindow window(context);
    window.show();
    // One answer for the first question: the Delete key leaves all three contacts. The later click
    // finds no queued answer, and the fake's reply then lets the deletion through, from three to
    // two.
    fakes.messages.answers << QMessageBox::No;
    QTest::keyClick(control<DataGrid>(window, u"通讯录"), Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("address")), 3);
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("您确定要删除当前记录吗？  "));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Information);
    control<QPushButton>(window, u"删除")->click();
    EXPECT_EQ(count(QStringLiteral("address")), 2);

    // A name nobody has empties the list while two contacts remain in the table; the warning
    // depends on the rows shown.
    search(window, 0, QStringLiteral("没有这个人"));
    fakes.messages.shown.clear();
    window.deleteContact();
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text,
              QStringLiteral("用户你好\r\r对不起，已无条目可删！     "));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
}

TEST_P(AddressBookTest, InsertOpensOneDialogBesideTheListForNewContacts) {
    AddressBookWindow window(context);
    window.show();
    // The key and the button 新增 must lead to the same dialog, so the key opens it and the click
    // below has to find it again.
    QTest::keyClick(control<DataGrid>(window, u"通讯录"), Qt::Key_Insert);
    PersonDialog* dialog = window.newContactDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    control<QPushButton>(window, u"新增")->click();
    EXPECT_EQ(window.newContactDialog(), dialog); // one at a time
    // No title was recorded, so the dialog was not run as a modal one.
    EXPECT_TRUE(fakes.modals.titles.isEmpty());

    // an untouched new contact is dropped, a filled one stored, and the next one started
    dialog->storeAndStartNew();
    EXPECT_EQ(count(QStringLiteral("address")), 3);
    type(control<DbEdit>(*dialog, u"姓名"), QStringLiteral("赵六"));
    dialog->storeAndStartNew();
    EXPECT_EQ(count(QStringLiteral("address")), 4);
    // The fourth contact is stored and the dataset is already inserting the next, which the steps
    // below fill in.
    EXPECT_EQ(dm.affairs.addressBook->state(), Dataset::State::Insert);

    // a contact without a name stays open after the message
    type(control<DbEdit>(*dialog, u"EMAIL"), QStringLiteral("x@example.org"));
    dialog->storeAndStartNew();
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("用户你好：\r\r对不起，必填信息不能为空！  ")});
    EXPECT_EQ(fakes.messages.shown[0].owner, dialog);
    EXPECT_EQ(control<DbEdit>(*dialog, u"EMAIL")->text(), QStringLiteral("x@example.org"));
    // "保存" refused: the message, the dialog closes and the contact is gone
    dialog->store();
    EXPECT_EQ(fakes.messages.shown.size(), 2);
    // Deferred deletions wait for an event loop, which does not run here, so they are delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.newContactDialog(), nullptr);
    EXPECT_EQ(dm.affairs.addressBook->state(), Dataset::State::Browse);
    EXPECT_EQ(count(QStringLiteral("address")), 4);
}

// The new contact's dialog edits the record it started: a search that has stored it (or let an
// untouched one go) closes the dialog, so that "保存" cannot write over the contact shown next.
TEST_P(AddressBookTest, ASearchWhileTheNewContactDialogIsOpenStoresItAndClosesTheDialog) {
    AddressBookWindow window(context);
    window.show();
    control<QPushButton>(window, u"新增")->click();
    // A QPointer turns null when the dialog is destroyed, so the check after the search can look
    // at it in either case: gone, or merely hidden.
    QPointer<PersonDialog> dialog = window.newContactDialog();
    ASSERT_TRUE(dialog);
    type(control<DbEdit>(*dialog, u"姓名"), QStringLiteral("赵六"));
    search(window, 0, QStringLiteral("明"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    // Three contacts from SetUp plus 赵六: the search stored the pending record and did not discard
    // it.
    EXPECT_EQ(count(QStringLiteral("address")), 4);
    EXPECT_EQ(dm.affairs.addressBook->state(), Dataset::State::Browse);
}

TEST_P(AddressBookTest, EditIsModalAndLeavesTheContactInEditing) {
    AddressBookWindow window(context);
    window.show();
    // editContact() works on the dataset's current record, so the record is chosen first.
    ASSERT_TRUE(dm.affairs.addressBook->locate(QStringLiteral("name"), QStringLiteral("王小明")));
    QString shownName;
    // Runs in place of the user while editContact() is waiting: it notes the name, writes a mail,
    // renames the contact and stores it.
    fakes.modals.scripts << [&](QDialog& dialog) {
        auto& person = static_cast<PersonDialog&>(dialog);
        shownName = control<DbEdit>(person, u"姓名")->text();
        control<QPushButton>(person, u"写信联系")->click();
        type(control<DbEdit>(person, u"姓名"), QStringLiteral("王大明"));
        person.store();
        return dialog.result();
    };
    window.editContact();
    EXPECT_EQ(fakes.modals.titles, QStringList{QStringLiteral("人员信息管理")});
    EXPECT_EQ(shownName, QStringLiteral("王小明"));
    // count() appends its argument to "select count(*) from ", so a where clause can follow the
    // table name.
    EXPECT_EQ(count(QStringLiteral("address where name = '王大明'")), 1);
    EXPECT_EQ(dm.affairs.addressBook->state(), Dataset::State::Edit);
    // "写信联系": the address without its blanks
    ASSERT_EQ(fakes.desktop.opened.size(), 1);
    const QUrl mail = fakes.desktop.opened[0];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("wxm@example.org"));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("你好！"));
}

TEST_P(AddressBookTest, OthersSearchPrintAndReadButAddDeleteAndStoreNothing) {
    // The fixture starts with an administrator, so the right is taken away before the window is
    // built.
    session.isAdmin = false;
    AddressBookWindow window(context);
    window.show();
    EXPECT_FALSE(control<QPushButton>(window, u"新增")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(window, u"删除")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(window, u"打印")->isEnabled());
    // Keys go to the grid and do not pass through the disabled buttons, so they need their own
    // check.
    QTest::keyClick(control<DataGrid>(window, u"通讯录"), Qt::Key_Insert);
    QTest::keyClick(control<DataGrid>(window, u"通讯录"), Qt::Key_Delete);
    EXPECT_EQ(window.newContactDialog(), nullptr);
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
    search(window, 0, QStringLiteral("张"));
    EXPECT_EQ(names(window), QStringList{QStringLiteral("张三")});

    fakes.modals.scripts << [&](QDialog& dialog) {
        auto& person = static_cast<PersonDialog&>(dialog);
        EXPECT_FALSE(control<QPushButton>(person, u"保存")->isEnabled());
        EXPECT_FALSE(control<QPushButton>(person, u"保存并新添")->isEnabled());
        type(control<DbEdit>(person, u"姓名"), QStringLiteral("改名"));
        // Called directly, past the disabled button: store() itself must leave the row and the
        // Browse state alone.
        person.store();
        return 0;
    };
    window.editContact();
    EXPECT_EQ(count(QStringLiteral("address where name = '改名'")), 0);
    EXPECT_EQ(dm.affairs.addressBook->state(), Dataset::State::Browse);
    // The grid is a second way to change a contact, so its cells must not be editable either.
    const QModelIndex cell = control<DataGrid>(window, u"通讯录")->model()->index(0, 0);
    EXPECT_FALSE(
        control<DataGrid>(window, u"通讯录")->model()->flags(cell).testFlag(Qt::ItemIsEditable));
}

} // namespace
