/*
 * Drives the settings window through its widgets and checks what reaches the settings file, the
 * database and the scripted message box. A test builds a ShellFixture, writes any stored values
 * the window should pick up, and only then constructs the SettingsDialog on the fixture's context.
 * Where input is confirmed, accept() is called directly, and result() tells whether the window
 * took it or refused. Stored keys are read back with ShellFixture::setting, which gives
 * "<missing>" for an absent key, so a test can prove that nothing was written.
 */
#include "shell/settingsdialog.h"
#include "shell/startup.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace zlv;

// The path box is never edited here, yet its key is stored: accept() writes the values on show,
// not only the one that was changed.
TEST(SettingsWindow, ShowsTheDefaultsAndStoresAllFourKeys) {
    test::ShellFixture f;
    SettingsDialog window(f.context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(window.productBox()->text(), QStringLiteral("ZLV"));
    EXPECT_EQ(window.companyBox()->text(), QStringLiteral("corvane"));
    EXPECT_EQ(window.pathBox()->text(), QStringLiteral("data\\"));
    EXPECT_EQ(window.optionButtons()->checkedId(), 2);
    // Button ids stand for the words under onclose/option: id 0 is stored as "backup", and the
    // next test shows "exit" read back as id 1.
    window.optionButtons()->button(0)->click();
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(f.setting(QStringLiteral("user"), QStringLiteral("system")), QStringLiteral("ZLV"));
    EXPECT_EQ(f.setting(QStringLiteral("user"), QStringLiteral("company")),
              QStringLiteral("corvane"));
    EXPECT_EQ(f.setting(QStringLiteral("user"), QStringLiteral("dbpath")),
              QStringLiteral("data\\"));
    EXPECT_EQ(f.setting(QStringLiteral("onclose"), QStringLiteral("option")),
              QStringLiteral("backup"));
}

// Browsing changes the path box alone; dbpath is written by accept(), so after reject() the key is
// still missing.
TEST(SettingsWindow, AChosenFileTakesEffectOnlyWithOk) {
    test::ShellFixture f;
    ASSERT_TRUE(f.dm->settings().writeString(QStringLiteral("onclose"), QStringLiteral("option"),
                                             QStringLiteral("exit")));
    SettingsDialog window(f.context);
    EXPECT_EQ(window.optionButtons()->checkedId(), 1);
    // One queued answer for each click below, used in order: first the chosen file, then a
    // cancelled choice.
    f.fakes.files.answers << QStringLiteral("/srv/k.zvd") << QString();
    window.browseButton()->click();
    EXPECT_EQ(window.pathBox()->text(), QStringLiteral("/srv/k.zvd"));
    // ASSERT and not EXPECT, because the lines below index shown[0], which would be out of range
    // on an empty list.
    ASSERT_EQ(f.fakes.messages.shown.size(), 1);
    EXPECT_EQ(f.fakes.messages.shown[0].text,
              QStringLiteral("用户您好：更换数据库文件成功，请退出程序重新登录。"));
    EXPECT_EQ(f.fakes.messages.shown[0].caption, QStringLiteral("ZLV 2.0"));
    EXPECT_EQ(f.fakes.files.filters.value(0), SettingsDialog::fileFilter());
    window.browseButton()->click(); // cancelled: the path at show again
    EXPECT_EQ(window.pathBox()->text(), QStringLiteral("data\\"));
    window.reject();
    EXPECT_EQ(f.setting(QStringLiteral("user"), QStringLiteral("dbpath")),
              QStringLiteral("<missing>"));
}

// With an administrator's session the typed name ends up in basic.customercompany; in any other
// session the box is read-only and the keys have no effect.
TEST(SettingsWindow, OrganisationNameGoesToTheDatabaseForAdministratorsOnly) {
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "other user");
        test::ShellFixture f;
        // Set before the window is constructed, because the read-only state is expected straight
        // after construction.
        f.session.isAdmin = admin;
        SettingsDialog window(f.context);
        EXPECT_EQ(window.companyBox()->isReadOnly(), !admin);
        window.companyBox()->clear();
        // Key events are needed here: setText() also writes into a read-only QLineEdit, so it
        // would not show whether typing is refused.
        QTest::keyClicks(window.companyBox(), QStringLiteral("Sunny"));
        window.accept();
        const SqlResult r =
            f.dm->database().exec(QStringLiteral("select customercompany from basic"));
        // Comparing with admin covers both passes: the stored name must end in "Sunny" when admin
        // is true and must not when it is false, where an empty result counts as not stored.
        EXPECT_EQ(!r.rows.isEmpty() &&
                      r.rows.first().value(0).toString().endsWith(QStringLiteral("Sunny")),
                  admin);
    }
}

// Nothing is typed in this test; an empty path that is already stored is enough for accept() to
// refuse.
TEST(SettingsWindow, AnEmptyPathIsRefused) {
    test::ShellFixture f;
    // An empty value is not the same as a missing key: without the key the box shows the default
    // path and accept() goes through.
    ASSERT_TRUE(f.dm->settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"), {}));
    SettingsDialog window(f.context);
    window.accept();
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("用户您好，请选择数据库文件所在路径")});
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_NE(window.result(), QDialog::Accepted);
    // The close option is missing too, so the refusal holds back the whole store and not just the
    // path.
    EXPECT_EQ(f.setting(QStringLiteral("onclose"), QStringLiteral("option")),
              QStringLiteral("<missing>"));
}

// An oversized file is refused in two places with the same message: by settingsUsable() and by
// accept() in the window.
TEST(SettingsWindow, ASettingsFileFarLargerThanAnyRealOneIsRefusedWithAMessage) {
    test::ShellFixture f;
    const QString file = f.dm->settings().fileName();
    {
        // The inner scope destroys the QFile, which closes it and flushes its buffer before the
        // size is taken below.
        QFile huge(file);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // The filler alone has kMaxFileBytes bytes, so the two lines in front (8 + 18 bytes) take
        // the file 26 bytes over that limit.
        huge.write("[user]\r\ndbpath=elsewhere\r\n" + QByteArray(IniFile::kMaxFileBytes, ';'));
    }
    const qint64 size = QFileInfo(file).size();
    const QString message = QStringLiteral("用户您好：设置文件“%1”超过 1 MB，不是本系统的设置文件，"
                                           "程序无法使用它！请检查或删除该文件后重新运行。")
                                .arg(file);
    Services services = f.fakes.services();
    EXPECT_FALSE(settingsUsable(*f.dm, services));
    EXPECT_EQ(f.fakes.messages.texts(), QStringList{message});

    // the settings window stores nothing in it
    SettingsDialog window(f.context);
    window.accept();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(f.fakes.messages.texts().last(), message);
    // An unchanged size shows that the refused store neither cut the file down nor added to it.
    EXPECT_EQ(QFileInfo(file).size(), size);
}

TEST(SettingsWindow, TextTheSettingsFileCannotHoldIsRefusedWhereItWasTyped) {
    // Ordinary Chinese characters followed by U+1F600; the message expected below quotes the whole
    // text, not just the character at fault.
    const QString emoji = QStringLiteral("幼儿园\U0001F600");
    struct Case {
        const char* name;
        // A pointer to the getter, so that the table can name a box before any window exists; each
        // pass calls it on its own window.
        QLineEdit* (SettingsDialog::*box)() const;
    };
    for (const Case& c : {Case{"organisation", &SettingsDialog::companyBox},
                          Case{"database path", &SettingsDialog::pathBox}}) {
        SCOPED_TRACE(c.name);
        test::ShellFixture f;
        f.session.isAdmin = true;
        SettingsDialog window(f.context);
        (window.*c.box)()->setText(emoji);
        window.accept();
        EXPECT_NE(window.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(
            f.fakes.messages.texts(),
            QStringList{QStringLiteral("用户您好：“%1”中有设置文件无法保存的字符，请改用其他字符。")
                            .arg(emoji)})
            << c.name;
        // Checked for both boxes: when the organisation name is at fault, the valid path beside it
        // must not be stored either.
        EXPECT_EQ(f.setting(QStringLiteral("user"), QStringLiteral("dbpath")),
                  QStringLiteral("<missing>"))
            << c.name << ": nothing written";
    }
}

TEST(SettingsWindow, AFailedWriteIsShownAndTheWindowStaysOpen) {
    test::ShellFixture f;
    const QString file = f.dm->settings().fileName();
    // Has to come first, since mkpath() cannot create a folder under the name of an existing file.
    // The result needs no check: if the file were still there, the next line would fail.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be cannot be written
    SettingsDialog window(f.context);
    window.accept();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("用户您好：无法写入设置文件“%1”！").arg(file)});
}

TEST(SettingsWindow, TheFileStaysTheDefaultAndAServerIsChosenOnTheDatabasePage) {
    test::ShellFixture f;
    {
        SettingsDialog window(f.context);
        EXPECT_EQ(window.engineButtons()->checkedId(), 0);
        window.accept();
    }
    // Accepting with the file engine still chosen writes no engine key at all.
    EXPECT_EQ(f.setting(QStringLiteral("database"), QStringLiteral("engine")),
              QStringLiteral("<missing>"));

    SettingsDialog window(f.context);
    window.engineButtons()->button(1)->click();
    // The refusal leaves the window usable: the same window is filled in and accepted below.
    window.accept(); // a server needs its database's name
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("用户您好：请填写数据库名称。")});
    // The blanks are deliberate; the host read back below is "office" without them.
    window.hostBox()->setText(QStringLiteral(" office "));
    window.portBox()->setValue(5433);
    window.databaseNameBox()->setText(QStringLiteral("kindergarten"));
    window.userBox()->setText(QStringLiteral("zlv"));
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const ServerSettings expected{QStringLiteral("office"), 5433, QStringLiteral("kindergarten"),
                                  QStringLiteral("zlv")};
    EXPECT_EQ(serverFromSettings(f.dm->settings()), expected);
    // The same data module reports the new target at once, with no restart between accept() and
    // this check.
    EXPECT_TRUE(f.dm->databaseTarget().isServer());

    SettingsDialog again(f.context); // shown as stored; back to the file keeps the details
    EXPECT_EQ(again.engineButtons()->checkedId(), 1);
    EXPECT_EQ(again.databaseNameBox()->text(), QStringLiteral("kindergarten"));
    again.engineButtons()->button(0)->click();
    again.accept();
    EXPECT_FALSE(f.dm->databaseTarget().isServer());
    EXPECT_EQ(f.setting(QStringLiteral("database"), QStringLiteral("name")),
              QStringLiteral("kindergarten"));
}

TEST(SettingsWindow, TestingTheConnectionSaysWhatCameOfIt) {
    test::ShellFixture f;
    SettingsDialog window(f.context);
    window.engineButtons()->button(1)->click();
    // PostgreSQL's client library takes a host that begins with a slash as a socket folder, so the
    // attempt fails locally without looking up a network name.
    window.hostBox()->setText(QStringLiteral("/nonexistent-socket-folder"));
    window.databaseNameBox()->setText(QStringLiteral("kindergarten"));
    window.testConnectionButton()->click();
    ASSERT_EQ(f.fakes.messages.shown.size(), 1);
    // Only the fixed beginning is compared; the reason that follows it is left open.
    EXPECT_TRUE(f.fakes.messages.shown[0].text.startsWith(
        QStringLiteral("用户您好：连接失败。\r\r原因：")));
    EXPECT_EQ(f.fakes.messages.shown[0].icon, QMessageBox::Warning);
    // nothing is written by a test
    EXPECT_EQ(f.setting(QStringLiteral("database"), QStringLiteral("engine")),
              QStringLiteral("<missing>"));
}

TEST(SettingsWindow, TestingAServerDatabaseOfTheProgramSucceeds) {
    ZLV_SKIP_WITHOUT_TEST_SERVER(Engine::PostgreSql);
    // This home supplies the server database to connect to; the fixture below runs on a separate
    // home of its own.
    test::TempHome server(Engine::PostgreSql);
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    test::ShellFixture f;
    SettingsDialog window(f.context);
    window.engineButtons()->button(1)->click();
    // The boxes are filled from the prepared target, and the success message must describe that
    // same target.
    const ServerSettings target = server.target().server;
    window.hostBox()->setText(target.host);
    window.portBox()->setValue(target.port);
    window.databaseNameBox()->setText(target.name);
    window.userBox()->setText(target.user);
    window.testConnectionButton()->click();
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("用户您好：连接成功，数据库 %1 可以使用。")
                              .arg(server.target().describe())});
}
