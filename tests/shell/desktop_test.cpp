/*
 * These tests cover where the program meets the desktop: Qt's Chinese texts, the program icons and
 * the hand-over of addresses to other programs. Catalogues are looked up in a list of folders in
 * order, and the installed one is checked on real message boxes operated by key presses. The
 * hand-over goes through a fake desktop that accepts or refuses, so the tests can read what the
 * user is told without starting anything.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "app/icons.h"
#include "app/services.h"
#include "shell/qttranslations.h"
#include "shell/shellcommands.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

QString qtCatalogue() {
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

} // namespace

TEST(QtTranslations, TheFirstFolderWithAReadableCatalogueWins) {
    ASSERT_TRUE(QFile::exists(qtCatalogue()))
        << "Qt's Chinese catalogue is missing: install qt6-translations-l10n";
    QTemporaryDir root;
    const QDir dir(root.path());
    for (const char* folder : {"copy", "broken", "empty"})
        ASSERT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
    const QString copy = dir.filePath(QStringLiteral("copy"));
    const QString broken = dir.filePath(QStringLiteral("broken"));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QFile::copy(qtCatalogue(), copy + QStringLiteral("/qtbase_zh_CN.qm")));
    // The file has the right name but unusable content, so finding it is not enough; it has to
    // load before its folder wins.
    QFile junk(broken + QStringLiteral("/qtbase_zh_CN.qm"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a catalogue");
    junk.close();
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Here loaded is the folder whose catalogue must be taken, and empty means that none may be.
    const struct {
        const char* name;
        QStringList folders;
        QString loaded;
    } cases[] = {
        {"the program's copy first", {copy, qtFolder}, copy},
        {"Qt's own folder", {empty, qtFolder}, qtFolder},
        {"a broken file is passed over", {broken, copy}, copy},
        {"nowhere", {empty, broken}, {}},
        {"no folders", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTranslator translator;
        const QString file = loadQtTranslation(translator, chinese, c.folders);
        // The slash makes QFileInfo treat the expected value as a folder: absolutePath of
        // "/t/copy/" is "/t/copy", while "/t/copy" would give "/t". Both sides are then the folder
        // that holds the catalogue.
        EXPECT_EQ(QFileInfo(file).absolutePath(),
                  c.loaded.isEmpty() ? QString() : QFileInfo(c.loaded + u'/').absolutePath())
            << c.name;
        // A failed attempt must not leave a half-loaded translator behind.
        EXPECT_EQ(translator.isEmpty(), c.loaded.isEmpty()) << c.name;
    }
    EXPECT_EQ(installQtTranslations(*QCoreApplication::instance(), {empty}), nullptr);
}

TEST(QtTranslations, MessageBoxButtonsSpeakChineseAndAnswerByKeyboard) {
    // deleting the translator takes Qt's English texts back for the other tests
    const std::unique_ptr<QTranslator> installed(installQtTranslations(
        *QCoreApplication::instance(), qtTranslationFolders(QStringLiteral("/nonexistent"))));
    ASSERT_NE(installed, nullptr);
    const struct {
        Qt::Key key;
        QMessageBox::StandardButton answer;
    } cases[] = {{Qt::Key_Y, QMessageBox::Yes},
                 {Qt::Key_N, QMessageBox::No},
                 {Qt::Key_Return, QMessageBox::Yes}, // the default button
                 {Qt::Key_Escape, QMessageBox::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        // A new box is built for each key, because a key press closes the box it answers.
        const auto box = buildMessageBox({nullptr, QStringLiteral("删除吗？"),
                                          QStringLiteral("警告"), QMessageBox::Question,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
        // Only part of the caption is compared, since a translated button may carry its mnemonic
        // too, as in "是(&Y)". QMessageBox answers to the plain Y and N keys through these
        // mnemonics, so a translation without them would break the first two cases.
        EXPECT_TRUE(box->button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
        EXPECT_TRUE(box->button(QMessageBox::No)->text().contains(QStringLiteral("否")));
        box->show();
        // Keys are sent only once the window is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), c.key);
        // Closing may take a turn of the event loop, so the test waits up to two seconds for the
        // box to hide before it reads the result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, 2000)) << c.key;
        EXPECT_EQ(box->result(), c.answer) << c.key;
    }
    const auto notice =
        buildMessageBox({nullptr, QStringLiteral("已保存"), QStringLiteral("提示"),
                         QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
    EXPECT_TRUE(notice->button(QMessageBox::Ok)->text().contains(QStringLiteral("确定")));
}

TEST(Icons, EveryProgramIconDraws) {
    const QStringList names = programIconNames();
    EXPECT_GE(names.size(), 30);
    EXPECT_TRUE(names.contains(QStringLiteral("zlv")));
    for (const QString& name : names) {
        // An icon whose file cannot be drawn may still give a picture, but an empty one. That is
        // why the painted pixels are counted below: more than 100 of the 32 x 32 = 1024 must not
        // be fully transparent.
        const QImage image = programIcon(name).pixmap(32, 32).toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString() << ": is Qt's SVG plug-in installed?";
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(painted, 100) << name.toStdString();
    }
}

// A hand-over no program takes tells the user in Chinese what is missing.
TEST(DesktopHandOver, AFailureSaysWhatToInstall) {
    const struct {
        QUrl address;
        QString said;
    } cases[] = {
        {QUrl(QStringLiteral("mailto:office@example.org?subject=x")),
         QStringLiteral("没有找到邮件程序，无法发送邮件给 office@example.org。请安装邮件程序（如 "
                        "Thunderbird）和 xdg-utils。")},
        {QUrl(QStringLiteral("http://www.example.org/")),
         QStringLiteral(
             "没有找到网页浏览器，无法打开 http://www.example.org/。请安装网页浏览器（如 "
             "Firefox）和 xdg-utils。")},
        {QUrl::fromLocalFile(QStringLiteral("/opt/zlv/htm/help.htm")),
         QStringLiteral("没有找到网页浏览器，无法打开 /opt/zlv/htm/help.htm。请安装网页浏览器（如 "
                        "Firefox）和 xdg-utils。")},
        {QUrl::fromLocalFile(QStringLiteral("/opt/zlv/zlvhelp.chm")),
         QStringLiteral("没有找到可打开 /opt/zlv/zlvhelp.chm 的程序。请安装 xdg-utils "
                        "和能打开该文件的程序。")},
    };
    test::FakeServices fakes;
    // The fake desktop now refuses each address, as if no program were there to take it.
    fakes.desktop.accepts = false;
    for (const auto& [address, said] : cases) {
        SCOPED_TRACE(address.toString().toStdString());
        fakes.messages.shown.clear();
        EXPECT_FALSE(openOnDesktop(fakes.services(), nullptr, address));
        ASSERT_EQ(fakes.messages.shown.size(), 1);
        // Compared as UTF-8 std::string so that a failure prints readable Chinese.
        EXPECT_EQ(fakes.messages.shown[0].text.toStdString(), said.toStdString());
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
    }
    fakes.desktop.accepts = true;
    fakes.messages.shown.clear();
    // The same mail address that failed above now succeeds, and success must stay silent.
    EXPECT_TRUE(openOnDesktop(fakes.services(), nullptr, cases[0].address));
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

// "帮助手册" where no program shows the help: the user is told, not left without an answer.
TEST(DesktopHandOver, TheHelpCommandTellsWhenNothingShowsIt) {
    test::ShellFixture shell;
    CommandTable commands;
    registerShellCommands(commands, shell.context);
    shell.fakes.desktop.accepts = false;
    // The command counts as run even though the desktop refuses, so the return value does not tell
    // whether the help was shown; the message does.
    ASSERT_TRUE(commands.run(cmd::help, nullptr));
    // One refusal is enough: the command does not go on to try a second address.
    ASSERT_EQ(shell.fakes.desktop.opened.size(), 1);
    ASSERT_EQ(shell.fakes.messages.shown.size(), 1);
    EXPECT_TRUE(
        shell.fakes.messages.shown[0].text.startsWith(QStringLiteral("没有找到网页浏览器")));
}
