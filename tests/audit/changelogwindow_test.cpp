// The change log's window: its searches on both engines, the details side by side, the
// workbook, and the right to see it.
#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "audit/auditcommands.h"
#include "audit/changelogwindow.h"
#include "store/changelog.h"
#include "store/datamodule.h"
#include "support/controls.h"
#include "support/fakeservices.h"
#include "support/namedcases.h"
#include "support/temphome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// An entry together with the moment and the account it is written under, which the log receives
// separately from the entry itself.
struct Written {
    QDateTime time;
    QString user;
    ChangeEntry entry;
};

// Five entries over three days by two accounts.
QList<Written> someEntries() {
    const QDate day(2026, 12, 14);
    // Days count from 14 December, so at(-1, 9) is the 13th at 09:00. The entries are listed
    // oldest first, the reverse of the order the searches must return. The one at 23:00 is there
    // to show that a search up to the 14th takes in the whole day.
    const auto at = [&](int days, int hour) {
        return QDateTime(day.addDays(days), QTime(hour, 0));
    };
    const QString student = QStringLiteral("student");
    return {
        {at(-1, 9),
         QStringLiteral("园长"),
         {student, QStringLiteral("0001"), ChangeAction::Added, {}, {}}},
        {at(0, 10),
         QStringLiteral("园长"),
         {student,
          QStringLiteral("0001"),
          ChangeAction::Changed,
          {{QStringLiteral("家庭地址"), QStringLiteral("东街1号"), QStringLiteral("西街2号")},
           {QStringLiteral("email"), QString(), QStringLiteral("a@b.c")}},
          {}}},
        {at(0, 23),
         QStringLiteral("老师"),
         {QStringLiteral("charge"),
          QStringLiteral("0002 2026-12-01"),
          ChangeAction::Deleted,
          {},
          {}}},
        {at(1, 8),
         QStringLiteral("老师"),
         {QStringLiteral("cf"),
          QStringLiteral("1"),
          ChangeAction::Read,
          {},
          QStringLiteral("终端 1：保存 30 条，重复 2 条")}},
        {at(1, 9),
         QStringLiteral("园长"),
         {student, QStringLiteral("10%"), ChangeAction::Changed, {}, {}}},
    };
}

// One search: fill sets the window's controls as a user would, and keys are the record keys
// expected back.
struct SearchCase {
    const char* name;
    std::function<void(QWidget&)> fill;
    QStringList keys; // newest first
};

// Both ends are inclusive: with the 14th as start and end, the entries of 10:00 and 23:00 that day
// are found.
void tickRange(QWidget& window, QDate from, QDate to) {
    test::control<QCheckBox>(window, u"从")->setChecked(true);
    test::control<QDateEdit>(window, u"起始日期")->setDate(from);
    test::control<QCheckBox>(window, u"至")->setChecked(true);
    test::control<QDateEdit>(window, u"截止日期")->setDate(to);
}

// An editable box takes any text, while a fixed list must contain the choice. The assertion leaves
// only this function, not the test that called it, but it keeps index -1 from clearing the box and
// turning the search into an unfiltered one.
void choose(QWidget& window, QStringView box, const QString& choice) {
    auto* combo = test::control<QComboBox>(window, box);
    if (combo->isEditable()) { // an account that no longer exists is typed
        combo->setCurrentText(choice);
        return;
    }
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString();
    combo->setCurrentIndex(index);
}

// Each entry sets one condition, apart from the first with none and the last with all. The key
// search for "0%" must find only "10%"; were the percent sign a wildcard, keys such as "0001"
// would match as well.
const QList<SearchCase> kSearches{
    {"Everything",
     [](QWidget&) {},
     {QStringLiteral("10%"), QStringLiteral("1"), QStringLiteral("0002 2026-12-01"),
      QStringLiteral("0001"), QStringLiteral("0001")}},
    {"OneDayToItsLastSecond",
     [](QWidget& w) { tickRange(w, QDate(2026, 12, 14), QDate(2026, 12, 14)); },
     {QStringLiteral("0002 2026-12-01"), QStringLiteral("0001")}},
    {"Account",
     [](QWidget& w) { choose(w, u"用户", QStringLiteral("老师")); },
     {QStringLiteral("1"), QStringLiteral("0002 2026-12-01")}},
    {"Table",
     [](QWidget& w) { choose(w, u"数据表", QStringLiteral("student")); },
     {QStringLiteral("10%"), QStringLiteral("0001"), QStringLiteral("0001")}},
    {"KeyAnywhereWildcardsLiteral",
     [](QWidget& w) { test::control<QLineEdit>(w, u"记录")->setText(QStringLiteral("0%")); },
     {QStringLiteral("10%")}},
    {"Action",
     [](QWidget& w) { choose(w, u"操作", QStringLiteral("修改")); },
     {QStringLiteral("10%"), QStringLiteral("0001")}},
    {"AllTogether",
     [](QWidget& w) {
         // The conditions narrow each other: the three days hold all five entries, the account
         // leaves three, the action leaves the one of the 13th, and "001" is part of its key
         // "0001".
         tickRange(w, QDate(2026, 12, 13), QDate(2026, 12, 15));
         choose(w, u"用户", QStringLiteral("园长"));
         choose(w, u"操作", QStringLiteral("增加"));
         test::control<QLineEdit>(w, u"记录")->setText(QStringLiteral("001"));
     },
     {QStringLiteral("0001")}},
};

class ChangeLogWindowTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // The engine is prepared before the connection is made.
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        ASSERT_TRUE(dm.accounts.users->open());
        session.isAdmin = true;
        // Now is half an hour after the newest entry, so none of the entries lies in the future.
        fakes.time.fixedNow = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
        ChangeLog& log = dm.database().changeLog();
        for (const Written& w : someEntries()) {
            // The log takes the time of an entry from its clock, so the clock is set anew before
            // each write. The time is captured by value because w does not outlive the loop, while
            // the log keeps the clock.
            log.setClock([time = w.time] { return time; });
            // write returns an error text, which is empty on success.
            ASSERT_TRUE(log.write({1, w.user, QStringLiteral("前台")}, w.entry).isEmpty());
        }
    }

    // Reads the keys from the dataset behind the window, row by row, so their order is the order
    // of the search result.
    QStringList shownKeys() const {
        QStringList keys;
        const Dataset& entries = *dm.audit.entries;
        for (int row = 0; row < entries.recordCount(); ++row)
            keys << entries.valueAt(row, QStringLiteral("recordkey")).toString();
        return keys;
    }

    // The order of these members matters: the module needs the folder, and the context needs the
    // module, the fakes and the session. They are destroyed in reverse, so the context goes first.
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
    test::FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ChangeLogWindowTest, test::bothEngines(), test::engineName);

TEST_P(ChangeLogWindowTest, EachSearchFindsItsEntriesNewestFirst) {
    for (const SearchCase& c : kSearches) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the conditions of one search out of the next, although
        // the dataset behind them is shared.
        ChangeLogWindow window(context);
        c.fill(window);
        window.search();
        EXPECT_EQ(shownKeys(), c.keys);
        EXPECT_TRUE(fakes.messages.shown.isEmpty());
    }
}

TEST_P(ChangeLogWindowTest, AChangeShowsItsColumnsOldBesideNewAndNothingCanBeEdited) {
    ChangeLogWindow window(context);
    Dataset& entries = *dm.audit.entries;
    // Rows count from 0, newest first: "10%", "1", "0002 2026-12-01", and then the change of the
    // 14th at 10:00. No search was run, so the window must list the entries as soon as it is
    // built.
    ASSERT_TRUE(entries.moveTo(3)); // the address change of 0001
    auto* details = test::control<QTableWidget>(window, u"修改内容");
    // The details follow the dataset's current record. The count is a fatal check because item()
    // gives null for a row that does not exist, and the lambda below would dereference it.
    ASSERT_EQ(details->rowCount(), 2);
    const auto cell = [&](int row, int column) { return details->item(row, column)->text(); };
    EXPECT_EQ(cell(0, 0), QStringLiteral("家庭地址"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("东街1号"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("西街2号"));
    // The email had no old value, which shows as an empty cell.
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_TRUE(entries.isReadOnly());
    // Editing and deleting are refused by the dataset itself, not just by the window's controls.
    EXPECT_FALSE(entries.edit());
    EXPECT_FALSE(entries.deleteRecord());
}

TEST(ChangeLogCommand, OnlyAdministratorsSeeTheLogAndItGoesToAWorkbook) {
    test::TempHome home;
    DataModule dm{home.folder()};
    ASSERT_TRUE(dm.connectDatabase());
    ASSERT_TRUE(dm.accounts.users->open());
    test::FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
    CommandTable commands;
    registerAuditCommands(commands, context);

    // The session has not been given the administrator's right yet, so the command shows one
    // message and opens no window.
    commands.run(cmd::changeLog, nullptr);
    EXPECT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_TRUE(fakes.modals.titles.isEmpty());

    session.isAdmin = true;
    ChangeLogWindow window(context);
    window.exportList();
    // The export hands the finished file to the desktop, so the fake's list of opened URLs gives
    // its name. The check is fatal because the next line reads the first element.
    ASSERT_EQ(fakes.desktop.opened.size(), 1);
    EXPECT_TRUE(fakes.desktop.opened[0].toLocalFile().endsWith(QStringLiteral(".xlsx")));
}
