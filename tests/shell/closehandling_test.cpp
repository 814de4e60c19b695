/*
 * The tests drive runCloseHandling with callbacks that stand in for the exit choice window and for
 * the question after a failed backup. The stored onclose option decides whether the user is asked
 * at all; the option or the answer then decides whether a backup is written and whether the
 * program ends. Results are read from the return value, from how often a callback ran and from the
 * files in the bak folder. A last test clicks through the real ExitChoiceDialog.
 */
#include "shell/closehandling.h"
#include "shell/exitchoicedialog.h"
#include "shellfixture.h"
#include "support/namedcases.h"

#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

struct CloseOptionCase {
    const char* name;
    std::optional<QString> option;    // empty: no settings file
    std::optional<ExitChoice> answer; // empty: the exit choice window must not be asked
    // Expected return value of runCloseHandling: true lets the program end.
    bool ends;
    // Whether exactly one backup file must be in the bak folder afterwards.
    bool backup;
    // GoogleTest finds this by argument lookup and prints the case name in its output instead of
    // the raw bytes of the struct.
    friend void PrintTo(const CloseOptionCase& c, std::ostream* out) { *out << c.name; }
};

// Option texts are matched exactly. "BACKUP" leads to the same result as "backup", but only
// because the user is asked and answers BackupAndExit; the count of questions tells the two apart.
QList<CloseOptionCase> closeOptionCases() {
    return {
        {"BackupBacksUpAndEndsWithoutAsking", QStringLiteral("backup"), {}, true, true},
        {"ExitEndsWithoutAsking", QStringLiteral("exit"), {}, true, false},
        {"NoSettingsFileAsksAndCancelKeepsTheProgram", {}, ExitChoice::Cancel, false, false},
        {"NoneAsksAndExitEnds", QStringLiteral("none"), ExitChoice::Exit, true, false},
        {"CapitalsAreNotTheOptionSoItAsks", QStringLiteral("BACKUP"), ExitChoice::BackupAndExit,
         true, true},
        {"AnyOtherTextAsks", QStringLiteral("Exit"), ExitChoice::Cancel, false, false},
    };
}

class ClosingByTheOption : public ::testing::TestWithParam<CloseOptionCase> {};
// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ClosingByTheOption, ::testing::ValuesIn(closeOptionCases()),
                         zlv::test::caseName<CloseOptionCase>);

} // namespace

TEST_P(ClosingByTheOption, DecidesWhetherToAskBackUpAndEnd) {
    const CloseOptionCase& c = GetParam();
    test::ShellFixture f;
    f.fakes.time.fixedNow = QDateTime(QDate(2024, 1, 31), QTime(17, 5, 9));
    // Without an option nothing is written, which is how the case without a settings file comes
    // about.
    if (c.option) {
        ASSERT_TRUE(f.dm->settings().writeString(QStringLiteral("onclose"),
                                                 QStringLiteral("option"), *c.option));
    }
    int asked = 0;
    const bool ends = runCloseHandling(
        *f.dm, f.fakes.time,
        [&] {
            ++asked;
            // For a case that expects no question, Cancel is returned if one is asked all the
            // same. The program would then stay, so both the count and the result would show the
            // mistake.
            return c.answer.value_or(ExitChoice::Cancel);
        },
        [](const QString&) { return false; });
    // The callback for a failed backup answers false, so a case that backs up and ends can only
    // pass if the backup itself succeeded.
    EXPECT_EQ(ends, c.ends) << c.name;
    EXPECT_EQ(asked, c.answer ? 1 : 0) << c.name;
    const QStringList backups = QDir(f.home.path(QStringLiteral("bak"))).entryList(QDir::Files);
    EXPECT_EQ(backups,
              c.backup ? QStringList{QStringLiteral("2024-01-31-17-05-09.bak")} : QStringList{})
        << c.name;
}

TEST(CloseHandling, AFailedBackupIsToldAndTheUserDecidesWhetherToEnd) {
    for (const bool endAnyway : {true, false}) {
        SCOPED_TRACE(endAnyway ? "ends anyway" : "stays");
        test::ShellFixture f;
        ASSERT_TRUE(f.dm->settings().writeString(
            QStringLiteral("onclose"), QStringLiteral("option"), QStringLiteral("backup")));
        // Takes away the folder the backup needs, which makes it fail for a known reason.
        ASSERT_TRUE(QDir(f.home.path(QStringLiteral("bak"))).removeRecursively());
        QStringList told;
        // The result has to be what the failure callback returned. The choice callback would give
        // Cancel, so in the round that ends anyway a detour through it could not pass.
        EXPECT_EQ(runCloseHandling(
                      *f.dm, f.fakes.time, [] { return ExitChoice::Cancel; },
                      [&](const QString& error) {
                          told << error;
                          return endAnyway;
                      }),
                  endAnyway);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("备份文件夹不存在：")))
            << told[0].toStdString();
        EXPECT_FALSE(QDir(f.home.path(QStringLiteral("bak"))).exists()); // never created
    }
}

TEST(ExitChoiceWindow, EachButtonGivesItsChoice) {
    ExitChoiceDialog window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("退出选择"));
    const QList<std::pair<QString, ExitChoice>> buttons = {
        {QStringLiteral("备份后退出"), ExitChoice::BackupAndExit},
        {QStringLiteral("直接退出   "), ExitChoice::Exit},
        {QStringLiteral("取消退出   "), ExitChoice::Cancel}};
    for (const auto& [caption, choice] : buttons) {
        SCOPED_TRACE(caption.toStdString());
        // Buttons are found by their exact caption, trailing blanks included. If a later caption
        // matched nothing, no click would happen and the choice of the round before would still
        // stand, failing the check.
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == caption)
                b->click();
        EXPECT_EQ(window.choice(), choice) << caption.toStdString();
    }
    // The loop ended on Cancel, so the choice is moved to Exit first; otherwise the check after
    // reject would pass even if Esc changed nothing.
    window.choose(ExitChoice::Exit);
    window.reject(); // Esc
    EXPECT_EQ(window.choice(), ExitChoice::Cancel);
}
