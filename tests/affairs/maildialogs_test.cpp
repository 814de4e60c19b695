/*
 * Drives the mail and web dialogs through their own buttons and boxes, then checks that each
 * command of the main window opens the window with the right title. The fakes stand in for message
 * boxes, the desktop and modal windows, and record what was shown or opened. Because those records
 * grow during a test, the counts checked later include the earlier steps. The fake desktop can
 * also be told to refuse, which is how a machine without a mail program is played.
 */
#include "affairs/affairscommands.h"
#include "affairs/maildialog.h"
#include "affairs/webdialog.h"
#include "affairsfixture.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "support/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

using namespace zlv;
using zlv::test::AffairsTest;
using zlv::test::AffairsTestOnEngines;
using zlv::test::control;

namespace {

TEST_F(AffairsTest, MailDialogRefusesAnEmptyRecipientAndHandsOverTheRest) {
    MailDialog dialog(context);
    dialog.show();
    // With all boxes empty there is one message, about the recipient; the dialog stays open and no
    // URL goes out.
    control<QPushButton>(dialog, u"确定")->click();
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("用户你好：\r\r对不起，收件人的地址不能为空！    ")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(fakes.desktop.opened.isEmpty());

    // The boxes get text first, since the checks for emptiness after the rewrite button would
    // otherwise prove nothing.
    control<QLineEdit>(dialog, u"收件人")->setText(QStringLiteral("x"));
    control<QLineEdit>(dialog, u"主题")->setText(QStringLiteral("y"));
    control<QPlainTextEdit>(dialog, u"邮件内容")->setPlainText(QStringLiteral("z"));
    control<QPushButton>(dialog, u"重写")->click();
    for (QLineEdit* box :
         {control<QLineEdit>(dialog, u"收件人"), control<QLineEdit>(dialog, u"抄送"),
          control<QLineEdit>(dialog, u"密送"), control<QLineEdit>(dialog, u"主题")})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(dialog, u"邮件内容")->toPlainText().isEmpty());

    control<QLineEdit>(dialog, u"收件人")->setText(QStringLiteral("  ")); // blanks pass the test
    control<QLineEdit>(dialog, u"主题")->setText(QStringLiteral("放假&通知"));
    control<QPlainTextEdit>(dialog, u"邮件内容")->setPlainText(QStringLiteral("第一行\n第二行"));
    fakes.desktop.accepts = false; // no mail program: said, and the mail stays to be sent
    control<QPushButton>(dialog, u"确定")->click();
    // The fake records the URL even though it refuses it, so the address can be examined in the
    // failing case.
    ASSERT_EQ(fakes.desktop.opened.size(), 1);
    const QUrl url = fakes.desktop.opened[0];
    // The two blanks were enough to get past the test for an empty recipient, but they are trimmed
    // when the URL is built.
    EXPECT_TRUE(url.path().isEmpty());
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("放假&通知"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("第一行\r\n第二行"));
    // Two messages in all: the refusal of the empty recipient at the start and the missing mail
    // program now.
    ASSERT_EQ(fakes.messages.shown.size(), 2);
    EXPECT_TRUE(fakes.messages.shown.last().text.startsWith(QStringLiteral("没有找到邮件程序")))
        << fakes.messages.shown.last().text.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The same dialog is sent again without retyping. This time it closes as accepted and the
    // message count stays at two.
    fakes.desktop.accepts = true;
    control<QPushButton>(dialog, u"确定")->click();
    EXPECT_EQ(fakes.messages.shown.size(), 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AffairsTest, WebDialogIgnoresAboutBlankAndOpensWithThePrefix) {
    WebDialog dialog(context);
    dialog.show();
    // The box starts with "about:blank", which counts as no address, so the first click neither
    // opens anything nor closes the dialog.
    EXPECT_EQ(control<QComboBox>(dialog, u"地址")->currentText(), QStringLiteral("about:blank"));
    EXPECT_GT(control<QComboBox>(dialog, u"地址")->count(), 0);
    control<QPushButton>(dialog, u"访问")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(fakes.desktop.opened.isEmpty());
    control<QComboBox>(dialog, u"地址")->setCurrentText(QStringLiteral("www.example.org"));
    control<QPushButton>(dialog, u"访问")->click();
    EXPECT_EQ(fakes.desktop.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org"))});
    EXPECT_FALSE(dialog.isVisible());
}

// The windows open their lists on either engine; the mail and web dialogs above read no data.
using AffairsCommandsTest = AffairsTestOnEngines;
INSTANTIATE_TEST_SUITE_P(Engines, AffairsCommandsTest, zlv::test::bothEngines(),
                         zlv::test::engineName);

TEST_P(AffairsCommandsTest, MainWindowCommandsOpenTheAffairsWindows) {
    CommandTable commands;
    registerAffairsCommands(commands, context);
    const QList<std::pair<QString, QString>> cases = {
        {cmd::notices, QStringLiteral("重要通知")},
        {cmd::weeklyMenu, QStringLiteral("每周菜谱")},
        {cmd::addressBook, QStringLiteral("地址信息")},
        {cmd::mail, QStringLiteral("发送EMAIL")},
        {cmd::internet, QStringLiteral("访问网站")},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name.toStdString());
        // The titles pile up over the loop, so they are cleared to let each command be compared
        // with exactly one title.
        fakes.modals.titles.clear();
        EXPECT_TRUE(commands.run(name, nullptr)) << name.toStdString();
        EXPECT_EQ(fakes.modals.titles, QStringList{title}) << name.toStdString();
    }
}

} // namespace
