/*
 * The tests follow a login from the bare rules up to the window that replaces a running session.
 * LoginAttempts judges single attempts and counts failures; LoginDialog applies it to the chosen
 * name, sets the session's rights, writes the change log and closes the connection when it gives
 * up. openLoginWindow puts such a dialog over a main window and calls back when the program has to
 * end. The window tests use a real database with two accounts, while the messages go to fakes.
 */
#include "shell/logindialog.h"
#include "shell/loginrules.h"
#include "shell/shellcommands.h"
#include "shellfixture.h"
#include "store/changelog.h"
#include "store/database.h"
#include "store/passworddigest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zlv;
using Outcome = LoginAttempts::Outcome;

TEST(LoginAttempts, DecidesEachAttemptAndGivesUpAtTheThirdFailure) {
    const LoginAccount account{passwordDigest(QStringLiteral("Secret")), true};
    struct Case {
        const char* name;
        QList<std::pair<bool, QString>> attempts; // name chosen, password typed
        QList<Outcome> outcomes;
    };
    // Both kinds of failure share one count. In the last case a missing name, then "a", then
    // "Secret " make three, so the third gives GiveUp instead of WrongPassword; the trailing blank
    // also shows that passwords are not trimmed. After two failures a right password still logs
    // in.
    const QList<Case> cases = {
        {"right", {{true, QStringLiteral("Secret")}}, {Outcome::LoggedIn}},
        {"wrong", {{true, QStringLiteral("x")}}, {Outcome::WrongPassword}},
        {"other case", {{true, QStringLiteral("secret")}}, {Outcome::WrongPassword}},
        {"no name", {{false, QStringLiteral("Secret")}}, {Outcome::NoName}},
        {"two wrong then right",
         {{true, QStringLiteral("a")}, {false, {}}, {true, QStringLiteral("Secret")}},
         {Outcome::WrongPassword, Outcome::NoName, Outcome::LoggedIn}},
        {"third failure of either kind",
         {{false, {}}, {true, QStringLiteral("a")}, {true, QStringLiteral("Secret ")}},
         {Outcome::NoName, Outcome::WrongPassword, Outcome::GiveUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure count lives in this object, so each case needs a new one.
        LoginAttempts attempts;
        for (int i = 0; i < c.attempts.size(); ++i) {
            const auto& [chosen, password] = c.attempts[i];
            // An attempt without a chosen name is passed as no account at all, which is a failure
            // even when the password typed is right.
            EXPECT_EQ(attempts.attempt(chosen ? std::optional(account) : std::nullopt, password),
                      c.outcomes[i])
                << c.name << " attempt " << i;
        }
    }
    // a digest stored in lower-case hexadecimal never matches
    LoginAttempts attempts;
    EXPECT_EQ(
        attempts.attempt(LoginAccount{account.password.toLower(), true}, QStringLiteral("Secret")),
        Outcome::WrongPassword);
}

namespace {

struct LoginWindow : test::ShellFixture {
    // Adds an ordinary account beside the "admin" one that the fixture already brings, so the name
    // box lists two.
    LoginWindow() { addAccount(1, QStringLiteral("guest"), QStringLiteral("pw"), false); }

    // Picks the login name (empty: none) and presses "登录".
    void login(LoginDialog& window, const QString& name, const QString& password) {
        // findText gives -1 for a text that is not in the list, and index -1 clears the selection.
        // An empty name therefore presses the button with nobody chosen.
        window.loginNameBox()->setCurrentIndex(window.loginNameBox()->findText(name));
        window.passwordBox()->setText(password);
        window.loginButton()->click();
    }
};

} // namespace

TEST(LoginWindow, SetsTheRightsOfTheAccountAndShowsTheMainWindow) {
    LoginWindow f;
    struct Case {
        QString name, password;
        bool isAdmin;
        QStringList messages;
    };
    const QList<Case> cases = {
        {QStringLiteral("admin"), QStringLiteral("secret"), true, {}},
        {QStringLiteral("guest"),
         QStringLiteral("pw"),
         false,
         {QStringLiteral("用户你好：\r\r您只是普通用户，只能浏览数据，不能修改数据库内容！  ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The flag starts as the opposite of what is expected, so it is right afterwards only if
        // the login has set it.
        f.session.isAdmin = !c.isAdmin;
        f.fakes.messages.shown.clear();
        // Constructing the dialog already opens the database; isReady tells whether that worked.
        LoginDialog window(f.context);
        ASSERT_TRUE(window.isReady());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Zelvo幼教系统"));
        EXPECT_EQ(window.loginNameBox()->count(), 2);
        EXPECT_EQ(window.loginNameBox()->currentIndex(), -1); // nobody chosen yet
        int shown = 0;
        QObject::connect(&window, &LoginDialog::showMainWindow, [&] { ++shown; });
        f.login(window, c.name, c.password);
        EXPECT_EQ(window.result(), QDialog::Accepted) << c.name.toStdString();
        EXPECT_EQ(f.session.isAdmin, c.isAdmin);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(f.fakes.messages.texts(), c.messages);
        EXPECT_TRUE(f.dm->database().isOpen());
        // the seat's entries name the account from now on
        EXPECT_EQ(f.dm->database().changeLog().actor().loginName, c.name);
        // Both cases share one database, so the rows are filtered by name. Each account must have
        // exactly one entry, its own login.
        EXPECT_EQ(
            f.dm->database()
                .exec(QStringLiteral("select action from changelog where username = ?"), {c.name})
                .rows,
            QList<QVariantList>{{QStringLiteral("登录")}});
    }
}

TEST(LoginWindow, FailuresLeaveTheRightsAloneAndTheThirdEndsTheProgram) {
    LoginWindow f;
    f.session.isAdmin = true; // an administrator opens "重新登录"
    LoginDialog window(f.context);
    int shown = 0;
    QObject::connect(&window, &LoginDialog::showMainWindow, [&] { ++shown; });

    // First failure: no name. The second has the right letters in the wrong case, "PW" for "pw".
    // Both leave the dialog usable and the connection open.
    f.login(window, {}, QStringLiteral("pw"));
    f.login(window, QStringLiteral("guest"), QStringLiteral("PW"));
    EXPECT_EQ(f.fakes.messages.texts(),
              (QStringList{QStringLiteral("请选择您的用户名! "), QStringLiteral("密码错误")}));
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(f.fakes.messages.shown[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(f.fakes.messages.shown[1].caption, QStringLiteral("提示信息"));
    EXPECT_TRUE(f.session.isAdmin);
    EXPECT_TRUE(f.dm->database().isOpen());

    // The third failure closes the dialog without a further try.
    f.login(window, QStringLiteral("guest"), QStringLiteral("wrong"));
    EXPECT_EQ(window.result(), QDialog::Rejected);
    Database check; // the refusals that named an account are in the change log
    // The program's own connection is closed by now, so the log is read through a separate one.
    ASSERT_TRUE(check.open(f.dm->databaseTarget(), QStringLiteral("check")));
    // Three attempts failed but only two rows are expected, both alike: the first attempt had no
    // account to name and is not logged.
    EXPECT_EQ(check.exec(QStringLiteral("select username, action, note from changelog")).rows,
              (QList<QVariantList>(2, {QStringLiteral("guest"), QStringLiteral("登录失败"),
                                       QStringLiteral("密码错误")})));
    EXPECT_FALSE(f.dm->database().isOpen()); // "取消": connection closed, program ends
    EXPECT_EQ(shown, 0);
    // Giving up does not lower the rights of the session that was there before.
    EXPECT_TRUE(f.session.isAdmin);
}

TEST(LoginWindow, EndsWhenTheDatabaseCannotBeOpened) {
    test::ShellFixture f;
    // Points the stored database path at a file that does not exist, so opening has to fail while
    // the dialog is being constructed.
    ASSERT_TRUE(f.dm->settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                                             f.home.path(QStringLiteral("data/missing.zvd"))));
    LoginDialog window(f.context);
    EXPECT_FALSE(window.isReady());
    // The user gets a single message, with the cause at its end.
    ASSERT_EQ(f.fakes.messages.shown.size(), 1);
    EXPECT_EQ(f.fakes.messages.shown[0].text,
              QStringLiteral(
                  "数据库导入失败，请确认数据库文件是否已经备破坏！ \r\r原因：找不到数据库文件"));
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Warning);
}

TEST(LoginWindow, AnotherLoginEndsTheProgramWhenGivenUpOrKeepsAWorkingConnection) {
    struct Case {
        const char* name;
        std::function<void(LoginWindow&, LoginDialog*)> act; // with the new login window, if any
        bool ends;
    };
    // The cases below capture this by reference, so it has to be declared before them and outlive
    // the loop.
    const auto wrong = [](LoginWindow& f, LoginDialog* w) {
        f.login(*w, QStringLiteral("guest"), QStringLiteral("x"));
    };
    const QList<Case> cases = {
        {"logged in",
         [](LoginWindow& f, LoginDialog* w) {
             f.login(*w, QStringLiteral("guest"), QStringLiteral("pw"));
         },
         false},
        {"取消", [](LoginWindow&, LoginDialog* w) { w->reject(); }, true},
        {"third failure",
         [&](LoginWindow& f, LoginDialog* w) {
             // Three wrong passwords in the same dialog reach the limit, which has to count as
             // ending the program just like "取消".
             for (int i = 0; i < 3; ++i)
                 wrong(f, w);
         },
         true},
        {"connection cannot be opened again", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginWindow f;
        if (!c.act) { // the database went away while the program ran
            // Removing the file leaves the running connection as it is; the loss only shows when
            // the login window has to open the database again.
            ASSERT_TRUE(QFile::remove(f.dm->databaseFileName()));
        }
        // The login dialog becomes a child of this widget. That is how findChild gets hold of it,
        // and it is destroyed with the widget at the end of each round.
        QWidget mainWindow;
        int ended = 0;
        openLoginWindow(f.context, &mainWindow, [&] { ++ended; });
        auto* login = mainWindow.findChild<LoginDialog*>();
        if (c.act) {
            ASSERT_NE(login, nullptr) << c.name;
            c.act(f, login);
        } else {
            // When the database cannot be opened, no dialog may be left over, and the end is
            // reported straight from openLoginWindow.
            EXPECT_EQ(login, nullptr) << c.name;
        }
        // The callback must run exactly once or not at all; a second call would try to end the
        // program twice.
        EXPECT_EQ(ended, c.ends ? 1 : 0) << c.name;
        if (!c.ends) {
            // The test never shows the main window itself, so a visible one proves that the
            // successful login did.
            EXPECT_TRUE(mainWindow.isVisible()) << c.name;
            EXPECT_TRUE(f.dm->database().isOpen()) << c.name;
            // An open connection is not enough: the users data must be active on it again for the
            // main window to go on working.
            EXPECT_TRUE(f.dm->accounts.users->isActive()) << c.name;
        }
    }
}
