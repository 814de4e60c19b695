/*
 * Checks how user accounts are added, edited and deleted, first through the account rules alone
 * and then through the window that uses them. The rules work on the record that the shared `users`
 * dataset stands on: a test calls insert or locate first, then store or remove, and compares the
 * messages, the dataset's state and the rows in the database. The fixture starts with one account,
 * number 0 with the login name admin, so a count of 1 means that nothing was added.
 */
#include "shell/accountrules.h"
#include "shell/accountswindow.h"
#include "shellfixture.h"
#include "store/passworddigest.h"
#include "support/failingsql.h"
#include "support/namedcases.h"
#include "support/sqlrows.h"
#include "widgets/datagrid.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

const QString kCaption = QStringLiteral("提示信息");

// Both members are initialised from the base fixture, which has to have `dm` ready when its
// constructor ends. `users` is the data module's own dataset and not a copy, so moving it changes
// the record the rules act on.
struct Accounts : test::ShellFixture {
    AccountRules rules{*dm, fakes.messages, nullptr};
    Dataset& users = *dm->accounts.users;

    // Fills password and confirmation with the same text and leaves the administrator flag off, so
    // a refusal in a test using it comes from the login name or the database.
    AccountInput input(const QString& login, const QString& password = QStringLiteral("pw")) {
        return {QStringLiteral("张老师"), login, password, password, false};
    }
    // Reads from the database and not from the dataset, so input that has not been posted does not
    // show. The column name becomes part of the statement and must be a fixed one; the login name
    // is bound. Without a matching row the result is an invalid QVariant, which reads as 0 or as
    // empty text.
    QVariant stored(const QString& login, const QString& column) {
        const SqlResult r = dm->database().exec(
            QStringLiteral("select %1 from [user] where username=?").arg(column), {login});
        return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
    }
};

} // namespace

TEST(AccountRules, NewAccountsTakeTheNextFreeNumberAndStoreOnlyTheDigest) {
    Accounts f;
    // store acts on the record in hand: after insert it adds a new account, without it the current
    // one is edited.
    ASSERT_TRUE(f.users.insert());
    ASSERT_TRUE(f.rules.store(f.input(QStringLiteral("zhang"), QStringLiteral("天天"))));
    // Number 0 is taken by admin, so the first new account gets 1.
    EXPECT_EQ(f.stored(QStringLiteral("zhang"), QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(f.stored(QStringLiteral("zhang"), QStringLiteral("password")).toString(),
              passwordDigest(QStringLiteral("天天")));
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{QStringLiteral("新增用户成功！")});

    f.addAccount(2, QStringLiteral("li"), QStringLiteral("x"), false);
    ASSERT_TRUE(f.users.insert());
    ASSERT_TRUE(f.rules.store(f.input(QStringLiteral("wang"))));
    // With 0, 1 and 2 in use the next number is 3, also when one of them was not added through the
    // rules.
    EXPECT_EQ(f.stored(QStringLiteral("wang"), QStringLiteral("id")).toInt(), 3);
}

namespace {

// An input the rules must turn down, with the one message expected and the state the dataset is
// left in.
struct RefusalCase {
    const char* name;
    AccountInput input;
    QList<QMessageBox::StandardButton> answers;
    QString message;
    Dataset::State stateAfter; // a taken name cancels the insert; other refusals keep it
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

// The cases also fix the order of the checks. A taken or missing name is reported although the
// passwords are empty too, so names are tested before passwords. Login names are compared without
// surrounding blanks and without regard to case: " admin\t" and "ADMIN" both meet admin, and a
// name of blanks counts as empty. In the last case the two passwords agree and are not empty, so
// only the digest can be the reason.
QList<RefusalCase> refusalCases() {
    const QString taken = QStringLiteral("对不起，用户登录名不能重复！   ");
    const QString empty = QStringLiteral("对不起，登录名和用户名称不能为空！   ");
    return {
        {"ATakenNameWithBlanksAroundIt",
         {QStringLiteral("x"), QStringLiteral(" admin\t"), {}, {}, false},
         {},
         taken,
         Dataset::State::Browse},
        {"NoLoginName",
         {QStringLiteral("x"), {}, {}, {}, false},
         {},
         empty,
         Dataset::State::Insert},
        {"NoUsersName",
         {{}, QStringLiteral("a"), {}, {}, false},
         {},
         empty,
         Dataset::State::Insert},
        {"PasswordsThatDiffer",
         {QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2"),
          false},
         {},
         QStringLiteral("新密码前后输入不一致，请重新输入！"),
         Dataset::State::Insert},
        {"ATakenNameInOtherLetters",
         {QStringLiteral("x"), QStringLiteral("ADMIN"), {}, {}, false},
         {},
         taken,
         Dataset::State::Browse},
        {"ALoginNameOfBlanks",
         {QStringLiteral("x"), QStringLiteral("   "), QStringLiteral("1"), QStringLiteral("1"),
          false},
         {},
         empty,
         Dataset::State::Insert},
        {"AnEmptyPassword",
         {QStringLiteral("x"), QStringLiteral("a"), {}, {}, false},
         {},
         QStringLiteral("密码不能为空！"),
         Dataset::State::Insert},
        {"APasswordTheDigestCannotHold",
         {QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("😀😀😀"), QStringLiteral("😀😀😀"),
          false},
         {},
         QStringLiteral("密码中含有无法保存的字符，请换用其他字符！"),
         Dataset::State::Insert},
    };
}

class RefusedAccountInput : public ::testing::TestWithParam<RefusalCase> {};
INSTANTIATE_TEST_SUITE_P(Cases, RefusedAccountInput, ::testing::ValuesIn(refusalCases()),
                         test::caseName<RefusalCase>);

} // namespace

TEST_P(RefusedAccountInput, IsNotStored) {
    const RefusalCase& c = GetParam();
    // A fresh fixture for each case, so the messages and the count below belong to this input
    // alone.
    Accounts f;
    f.fakes.messages.answers.append(c.answers);
    ASSERT_TRUE(f.users.insert());
    EXPECT_FALSE(f.rules.store(c.input)) << c.name;
    // The whole list is compared, so a second message after the first refusal would fail as well.
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{c.message}) << c.name;
    EXPECT_EQ(f.users.state(), c.stateAfter) << c.name;
    EXPECT_EQ(f.accountCount(), 1) << c.name;
}

TEST(AccountRules, EditingStoresTheConfirmedPasswordButNeverATakenName) {
    Accounts f;
    f.addAccount(1, QStringLiteral("guest"), QStringLiteral("old"), false);
    // Moves to the account to be edited. No insert or edit call follows, so store itself has to
    // put the record into the edit state.
    ASSERT_TRUE(f.users.locate(QStringLiteral("username"), QStringLiteral("guest")));
    // Admin differs from the stored name admin only in case and is still taken. The record stays
    // in the edit state, whereas a new account with a taken name is cancelled.
    EXPECT_FALSE(f.rules.store(f.input(QStringLiteral("Admin"), QStringLiteral("new"))));
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("对不起，用户登录名不能重复！   ")});
    EXPECT_EQ(f.users.state(), Dataset::State::Edit) << "the input stays for another try";
    // Clears the refusal, so the next comparison sees only what the second try reports.
    f.fakes.messages.shown.clear();
    // Stores from the edit state the refusal left behind; the blanks around the name are removed
    // before it is written.
    EXPECT_TRUE(f.rules.store(f.input(QStringLiteral(" guest2 "), QStringLiteral("new"))));
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{QStringLiteral("用户修改成功！")});
    // Looks the row up by number, because the login name is what has just changed.
    const SqlResult r =
        f.dm->database().exec(QStringLiteral("select username, password from [user] where id=1"));
    EXPECT_EQ(r.rows.value(0).value(0).toString(), QStringLiteral("guest2"));
    EXPECT_EQ(r.rows.value(0).value(1).toString(), passwordDigest(QStringLiteral("new")));
}

TEST(AccountRules, AccountZeroStaysAndOthersGoAfterTheQuestion) {
    Accounts f;
    f.addAccount(1, QStringLiteral("guest"), QStringLiteral("pw"), false);
    ASSERT_TRUE(f.users.locate(QStringLiteral("id"), 0));
    // Account 0 is refused before the question is asked: no answer is queued, and the warning is
    // the one message shown.
    EXPECT_FALSE(f.rules.remove());
    ASSERT_EQ(f.fakes.messages.shown.size(), 1);
    EXPECT_EQ(f.fakes.messages.shown[0].text, QStringLiteral("你不能删除当前用户！"));
    EXPECT_EQ(f.fakes.messages.shown[0].caption, QStringLiteral("警告"));

    ASSERT_TRUE(f.users.locate(QStringLiteral("id"), 1));
    // The answers are used in order: the first remove gets No and leaves both accounts, the second
    // gets Yes and deletes the record, which is still the current one.
    f.fakes.messages.answers << QMessageBox::No << QMessageBox::Yes;
    EXPECT_FALSE(f.rules.remove());
    EXPECT_EQ(f.accountCount(), 2);
    EXPECT_TRUE(f.rules.remove());
    EXPECT_EQ(f.accountCount(), 1);
    EXPECT_EQ(f.fakes.messages.shown.last().text, QStringLiteral("你真的要删除此用户吗？"));
    EXPECT_EQ(f.fakes.messages.shown.last().icon, QMessageBox::Question);
    // The rules were built with a null owner, and their messages carry it on.
    EXPECT_EQ(f.fakes.messages.shown.last().owner, nullptr);
}

TEST(UserAccountsWindow, AdministratorsChangeAccountsAndOtherUsersOnlyBrowse) {
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "other user");
        Accounts f;
        // Set before the window is built, so that it sees these rights from its construction on.
        f.session.isAdmin = admin;
        AccountsWindow window(f.context);
        // Watches the grid's model for broken signals and indexes while the window is used. In
        // this mode it logs what it finds and does not fail the test.
        QAbstractItemModelTester tester(window.grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("用户设置"));
        for (const char* locked : {"新增", "删除", "确认", "取消"})
            EXPECT_EQ(window.button(QString::fromUtf8(locked))->isEnabled(), admin) << locked;
        window.show();
        EXPECT_EQ(window.width(), AccountsWindow::narrowWidth);
        // The details can be opened with either kind of rights. The button changes its caption
        // from 资料>> to 资料<<, so the last check has to look it up under the new text.
        window.button(QStringLiteral("资料>>"))->click();
        EXPECT_EQ(window.width(), AccountsWindow::wideWidth);
        EXPECT_TRUE(window.button(QStringLiteral("资料<<"))->isEnabled());
    }
}

TEST(UserAccountsWindow, AddsAnAccountFromTheDetails) {
    Accounts f;
    f.session.isAdmin = true;
    AccountsWindow window(f.context);
    window.show();
    // Starts the insert and opens the details in one step; the boxes filled below belong to that
    // new record.
    window.button(QStringLiteral("新增"))->click();
    EXPECT_TRUE(window.isWide());
    EXPECT_EQ(f.users.state(), Dataset::State::Insert);
    window.realNameBox()->setText(QStringLiteral("李园长"));
    window.loginNameBox()->setText(QStringLiteral("li"));
    window.passwordBox()->setText(QStringLiteral("k"));
    window.confirmationBox()->setText(QStringLiteral("k"));
    window.adminBox()->setChecked(true);
    // Confirming goes through the same account rules, as the success message shows.
    window.button(QStringLiteral("确认"))->click();
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{QStringLiteral("新增用户成功！")});
    // The password must not stay in its box after storing, or it could be taken for input to the
    // next account.
    EXPECT_TRUE(window.passwordBox()->text().isEmpty());
    EXPECT_EQ(f.stored(QStringLiteral("li"), QStringLiteral("isadmin")).toInt(), 1);
    EXPECT_EQ(f.users.recordCount(), 2);
}

TEST(UserAccountsWindow, ANewAccountLeftBehindIsDroppedWhenEmptyAndCheckedWhenHalfFilled) {
    Accounts f;
    f.session.isAdmin = true;
    f.addAccount(1, QStringLiteral("guest"), QStringLiteral("pw"), false);
    // Reads the rows again, so that the dataset knows guest besides admin and there is a record to
    // move to.
    ASSERT_TRUE(f.users.refresh());
    AccountsWindow window(f.context);
    window.show();

    // nobody filled it in: moving away leaves no blank account
    window.button(QStringLiteral("新增"))->click();
    // Moving away ends the insert. Nothing was entered, so it is dropped without a message and the
    // move succeeds; the two accounts are admin and guest.
    EXPECT_TRUE(f.users.moveTo(0));
    EXPECT_EQ(f.accountCount(), 2);
    EXPECT_TRUE(f.fakes.messages.shown.isEmpty());

    // half filled: the account rules decide, and the move waits for them
    window.button(QStringLiteral("新增"))->click();
    // Key events make the box emit textEdited as real typing does; setText would not.
    QTest::keyClicks(window.realNameBox(), QStringLiteral("wang"));
    // A name without a login name is refused, so the move fails and the insert goes on with the
    // input kept.
    EXPECT_FALSE(f.users.moveTo(0));
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("对不起，登录名和用户名称不能为空！   ")});
    EXPECT_EQ(f.users.state(), Dataset::State::Insert);
    EXPECT_EQ(f.accountCount(), 2);

    // closing with a refused account keeps the window; an emptied one closes
    window.reject();
    EXPECT_TRUE(window.isVisible());
    // With its only text removed the account counts as blank again, so closing drops it without
    // storing anything.
    window.realNameBox()->clear();
    window.reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(f.accountCount(), 2);
}

TEST(UserAccountsWindow, AfterItClosesAnAccountStoresWithoutItsDetails) {
    Accounts f;
    f.session.isAdmin = true;
    {
        // The inner block destroys the window before the dataset is used again. A handler still
        // tied to the window would then reach for boxes that no longer exist.
        AccountsWindow window(f.context);
        window.show();
        window.button(QStringLiteral("新增"))->click();
        QTest::keyClicks(window.realNameBox(), QStringLiteral("wang"));
        window.realNameBox()->clear();
        window.reject();
    }
    // the account rule stays attached, but no window's details are settled any more
    ASSERT_TRUE(f.users.edit());
    // Changes the admin account through the dataset itself, without AccountRules::store, so
    // posting alone has to work once the window is gone.
    ASSERT_TRUE(f.users.setValue(QStringLiteral("realname"), QStringLiteral("管理员")));
    EXPECT_TRUE(f.users.post()) << f.users.lastError().toStdString();
    EXPECT_EQ(f.stored(QStringLiteral("admin"), QStringLiteral("realname")).toString(),
              QStringLiteral("管理员"));
    EXPECT_TRUE(f.fakes.messages.shown.isEmpty());
}

TEST(AccountRules, ARowWithoutANumberCanBeDeleted) {
    Accounts f;
    // Gives the row no number. A null read as an integer is 0, the number of the protected
    // account, so the rules have to tell a missing number from a real 0 before they refuse.
    test::execOrFail(f.dm->database(), QStringLiteral("insert into [user] (username) values ('')"));
    ASSERT_TRUE(f.users.refresh());
    ASSERT_TRUE(f.users.locate(QStringLiteral("username"), QString()));
    f.fakes.messages.answers << QMessageBox::Yes;
    EXPECT_TRUE(f.rules.remove());
    EXPECT_EQ(f.accountCount(), 1);
}

// A login name two accounts shared before (a database this program did not create)
// does not stop a new password for one of them; a name changed to one another holds does.
TEST(AccountRules, AnEditTestsTheLoginNameOnlyWhenItChanges) {
    Accounts f;
    // The two names differ only in case, which the rules would refuse; the fixture's own helper
    // puts them in place.
    f.addAccount(1, QStringLiteral("guest"), QStringLiteral("old"), false);
    f.addAccount(2, QStringLiteral("Guest"), QStringLiteral("old"), false);
    ASSERT_TRUE(f.users.refresh());
    ASSERT_TRUE(f.users.locate(QStringLiteral("id"), 1));
    // Without its blanks the name equals the one already stored, so it counts as unchanged and is
    // not compared with the others. The comparison would find Guest and block the new password.
    EXPECT_TRUE(f.rules.store(f.input(QStringLiteral(" guest "), QStringLiteral("new"))));
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{QStringLiteral("用户修改成功！")});
    EXPECT_EQ(f.stored(QStringLiteral("guest"), QStringLiteral("password")).toString(),
              passwordDigest(QStringLiteral("new")));

    f.fakes.messages.shown.clear();
    ASSERT_TRUE(f.users.locate(QStringLiteral("id"), 1));
    // This name does change, and it meets admin without regard to case, so it is refused and the
    // record stays in the edit state.
    EXPECT_FALSE(f.rules.store(f.input(QStringLiteral("ADMIN"), QStringLiteral("new"))));
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("对不起，用户登录名不能重复！   ")});
    EXPECT_EQ(f.users.state(), Dataset::State::Edit);
}

// A login-name check the database cannot run refuses the store with the engine's
// message; the input stays for another try.
TEST(AccountRules, ALoginNameCheckTheDatabaseCannotRunRefusesTheStore) {
    Accounts f;
    // Makes the comparison behind the login-name check fail with this text. It has to be in place
    // before store runs; plain reads such as the count at the end still work.
    ASSERT_TRUE(test::failCaseInsensitiveComparisons(f.dm->database(),
                                                     QStringLiteral("database is locked")));
    ASSERT_TRUE(f.users.insert());
    // A check that cannot run must not pass for "name is free", as that could let a second account
    // with the same name in.
    EXPECT_FALSE(f.rules.store(f.input(QStringLiteral("zhang"))));
    ASSERT_EQ(f.fakes.messages.shown.size(), 1);
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(f.fakes.messages.shown[0].text.contains(QStringLiteral("database is locked")));
    // A name that is really taken would cancel the insert; here it stays open, because nothing is
    // known against the name.
    EXPECT_EQ(f.users.state(), Dataset::State::Insert);
    // The input was written into the record before the check ran, so it is still there for the
    // next try.
    EXPECT_EQ(f.users.value(QStringLiteral("username")).toString(), QStringLiteral("zhang"));
    EXPECT_EQ(f.accountCount(), 1);
}
