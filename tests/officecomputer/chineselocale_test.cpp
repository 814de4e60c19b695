/*
 * Checks the program's language and start from outside, in child processes, because the
 * environment has to be in place before a process starts. For the file dialog this test binary
 * starts itself again with a switch: main then shows the dialog and prints what it reads as
 * key=value lines, which the parent parses and compares. The help and version test starts the real
 * executable instead, with the display variables taken away.
 */
#include "shell/chineselocale.h"
#include "shell/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Passed by the test and recognised by main, so both sides of the restart use this one constant.
const char* const kShowFileDialog = "--show-file-dialog";

// The program's start under the computer's locale, then a file dialog on `folder`: prints the
// type and date the dialog shows for the folder's one subfolder, and the dialog's buttons.
int showFileDialog(int argc, char** argv, const QString& folder) {
    // The order matters: the locale object comes before the application and is settled after it,
    // since settle takes the application and applicationDirPath needs one to exist.
    zlv::ChineseLocale chinese;
    QApplication app(argc, argv);
    chinese.settle(app, zlv::qtTranslationFolders(QCoreApplication::applicationDirPath()));

    QFileDialog dialog(nullptr, QStringLiteral("打开"), folder);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    QModelIndex subfolder;
    QElapsedTimer waited;
    waited.start();
    // QFileSystemModel gathers its entries in another thread and delivers them through events, so
    // the loop has to process events, not just sleep. It ends when the subfolder's date, column 3,
    // is filled in, or after 10 seconds.
    while (files && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        subfolder = files->index(QDir(folder).filePath(QStringLiteral("sub")));
        if (subfolder.isValid() && !files->data(subfolder.siblingAtColumn(3)).toString().isEmpty())
            break;
    }
    QTextStream out(stdout);
    out << "type=" << files->data(subfolder.siblingAtColumn(2)).toString() << '\n'
        << "date=" << files->data(subfolder.siblingAtColumn(3)).toString() << '\n';
    // Buttons with just an icon have no text and are left out.
    QStringList buttons;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            buttons << button->text();
    out << "buttons=" << buttons.join(u'|') << '\n';
    return 0;
}

// Splits at the first equals sign, so a later one stays in the value: "a=b=c" gives a and "b=c".
// Lines without a key are skipped, and a repeated key keeps its last value.
QMap<QString, QString> linesOf(const QByteArray& output) {
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(output).split(u'\n'))
        if (const qsizetype eq = line.indexOf(u'='); eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    return values;
}

TEST(ChineseEverywhere, FileDialogsAreChineseUnderTheCLocale) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    // Taken after the subfolder is made and before a child runs, as the date the dialog must show.
    const QDateTime modified = QFileInfo(folder.filePath(QStringLiteral("sub"))).lastModified();

    for (const char* locale : {"C.UTF-8", "C", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These take precedence over LANG; if one were left from the computer's own settings, the
        // locale under test would have no effect.
        for (const char* name : {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(kShowFileDialog), folder.path()});
        // Longer than the child's own wait of 10 seconds, so a slow listing still ends in output
        // and not in a timeout here.
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QMap<QString, QString> shown = linesOf(program.readAllStandardOutput());
        EXPECT_EQ(shown.value(QStringLiteral("type")).toStdString(), "文件夹");
        // The expected text names its locale explicitly, so it doesn't depend on the one this test
        // process runs under.
        EXPECT_EQ(shown.value(QStringLiteral("date")).toStdString(),
                  QLocale(QLocale::Chinese, QLocale::China)
                      .toString(modified, QLocale::ShortFormat)
                      .toStdString());
        const QStringList buttons = shown.value(QStringLiteral("buttons")).split(u'|');
        // Either form is accepted, with or without the keyboard shortcut; contains compares whole
        // button texts.
        EXPECT_TRUE(buttons.contains(QStringLiteral("打开(&O)")) ||
                    buttons.contains(QStringLiteral("打开")))
            << shown.value(QStringLiteral("buttons")).toStdString();
        EXPECT_TRUE(buttons.contains(QStringLiteral("取消")))
            << shown.value(QStringLiteral("buttons")).toStdString();
    }
}

TEST(ChineseEverywhere, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a value such as offscreen would let a graphical start
    // succeed without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Uses EXPECT throughout, as the ASSERT macros can't be used in a function that returns a
    // value.
    const auto run = [&](const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZLV_EXECUTABLE), arguments);
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        return QString::fromUtf8(program.readAllStandardOutput());
    };
    const QString help = run({QStringLiteral("--help")});
    for (const char* option : {"--help", "--version", "--home", "--create-database", "--user",
                               "--copy-database", "--progress"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // The same output has to carry both languages.
    EXPECT_TRUE(help.contains(QStringLiteral("显示本帮助")));
    EXPECT_TRUE(help.contains(QStringLiteral("Show this help")));
    EXPECT_EQ(run({QStringLiteral("--version")}).trimmed(), QStringLiteral("zlv 2.2"));
}

} // namespace

// The switch is handled before any application object exists, since a process may have just one
// and the dialog needs a full QApplication. The tests themselves need no more than
// QCoreApplication.
int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], kShowFileDialog) == 0)
        return showFileDialog(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
