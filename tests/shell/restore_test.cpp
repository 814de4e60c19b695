/*
 * Backs up and restores a real database file and checks what a restore changes, keeps or refuses
 * to touch. RestoreFixture leaves one nation in the backup and two in the live database, so one
 * row afterwards means restored and two mean untouched. Some tests go through the dialogs, with
 * scripts that press their buttons; others call SqliteBackupStore directly, and its step callback
 * lets a test stop the work at a chosen point. The checks compare the database itself, the shared
 * nation list the windows use, and the files left on disk.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "shell/backup.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/restore.h"
#include "shell/restoredialog.h"
#include "shell/shellcommands.h"
#include "shellfixture.h"
#include "store/database.h"
#include "support/sqlrows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zlv;

// gtest finds this by argument-dependent lookup, so it must stay in the global namespace, where
// QString lives, and not move into the unnamed one below. It makes failed comparisons print
// readable text, also for the strings inside a QStringList.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QDateTime kFirstBackup(QDate(2024, 1, 31), QTime(17, 5, 9));
const QDateTime kRestoreTime(QDate(2024, 2, 1), QTime(8, 30, 0));
// Both names spell out the times above with leading zeros: 17:05:09 becomes 17-05-09. As they are
// written out and not computed, a change in the naming scheme fails the tests.
const QString kFirstBackupName = QStringLiteral("2024-01-31-17-05-09.bak");
const QString kSafetyBackupName = QStringLiteral("2024-02-01-08-30-00-before-restore.bak");

// A database holding one change ("汉族"), backed up, then a second change ("回族") that the
// restore is to take away again.
struct RestoreFixture : test::ShellFixture {
    RestoreFixture() {
        session.isAdmin = true;
        fakes.time.fixedNow = kRestoreTime;
        addNation(1, QStringLiteral("汉族"));
        // gtest's ASSERT macros cannot be used in a constructor, so a failed set-up step aborts
        // the run with qFatal().
        if (!writeBackup(dm->databaseFileName(), backupFileName(dm->programFolder(), kFirstBackup)))
            qFatal("cannot write the first backup");
        addNation(2, QStringLiteral("回族"));
        // The rows were inserted by SQL, past the shared list. Reloading brings it to two rows, so
        // a later count of 1 proves that the restore reloaded it.
        if (!dm->lists.nations->refresh())
            qFatal("cannot reload the nations");
    }

    void addNation(int pid, const QString& name) {
        if (!dm->database()
                 .exec(QStringLiteral("insert into nation (pid, nation) values (?, ?)"),
                       {pid, name})
                 .ok)
            qFatal("cannot add a nation");
    }
    // Asks the database directly, while nationListRows() looks at the shared dataset. A restore
    // has to bring both into line.
    QStringList nations() {
        return test::sqlRows(dm->database(),
                             QStringLiteral("select nation from nation order by pid"));
    }
    QString bak(const QString& name) const { return home.path(QStringLiteral("bak/") + name); }
    // Takes the summary from listBackups(), as the restore window would show it, so a file the
    // listing leaves out ends the run here. qFatal() does not return, hence no value after the
    // loop.
    BackupSummary backupNamed(const QString& name) const {
        for (const BackupSummary& backup : listBackups(home.folder()))
            if (backup.fileName == name)
                return backup;
        qFatal("no backup %s", qPrintable(name));
    }
    // What the data module shows: the shared nation list, open again after a restore.
    int nationListRows() const {
        // -1 tells a closed list from an open one without rows.
        return dm->lists.nations->isActive() ? dm->lists.nations->recordCount() : -1;
    }
    // Files in the database's folder besides the database and its journals.
    QStringList besideDatabase() const {
        QStringList names = QDir(home.path(QStringLiteral("data"))).entryList(QDir::Files);
        // The empty suffix removes the database file itself; the other two are SQLite's
        // write-ahead files, which may or may not be there.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            names.removeAll(QStringLiteral("kindergarten.zvd") + suffix);
        return names;
    }
};

// If the file cannot be opened, the error text becomes the only entry, so the comparison fails and
// shows the reason.
QStringList nationsIn(const QString& file) {
    Database copy;
    if (!copy.open(file, QStringLiteral("restorecheck")))
        return {copy.lastError()};
    return test::sqlRows(copy, QStringLiteral("select nation from nation order by pid"));
}

// Needs an item in each cell of the row, because item() returns null for a cell that was never
// filled.
QStringList rowTexts(const QTableWidget& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.item(row, column)->text();
    return texts;
}

// The restore window's part: choose the backup of that name and press "恢复".
test::ScriptedModalRunner::Script chooseAndRestore(const QString& fileName) {
    return [fileName](QDialog& dialog) {
        // The cast throws if a different dialog comes up, so scripts have to be queued in the
        // order in which the windows open.
        auto& window = dynamic_cast<RestoreDialog&>(dialog);
        const auto found = window.backupList()->findItems(fileName, Qt::MatchExactly);
        if (found.isEmpty())
            return int(QDialog::Rejected);
        window.backupList()->selectRow(found.first()->row());
        // click() runs the connected handlers before it returns, so result() already holds the
        // outcome on the next line.
        window.restoreButton()->click();
        return window.result();
    };
}

test::ScriptedModalRunner::Script logIn(const QString& name, const QString& password) {
    return [name, password](QDialog& dialog) {
        auto& login = dynamic_cast<LoginDialog&>(dialog);
        // An unknown name gives index -1, which clears the selection, so the login would go on
        // with no user chosen.
        login.loginNameBox()->setCurrentIndex(login.loginNameBox()->findText(name));
        login.passwordBox()->setText(password);
        login.loginButton()->click();
        return login.result();
    };
}

} // namespace

TEST(Restore, RoundTripBringsTheBackupBackAndKeepsTheReplacedDatabase) {
    RestoreFixture f;
    // One script for each window: first the restore window, then the login that follows a
    // successful restore.
    f.fakes.modals.scripts.enqueue(chooseAndRestore(kFirstBackupName));
    f.fakes.modals.scripts.enqueue(logIn(QStringLiteral("admin"), QStringLiteral("secret")));

    runRestoreCommand(f.context, nullptr);

    EXPECT_EQ(f.nations(), QStringList{QStringLiteral("汉族")});
    EXPECT_EQ(f.nationListRows(), 1) << "the shared datasets show the restored rows";
    // The safety backup is the way back: it must hold both nations, as the live database did just
    // before it was replaced.
    EXPECT_EQ(nationsIn(f.bak(kSafetyBackupName)),
              (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
    EXPECT_EQ(f.besideDatabase(), QStringList{}) << "no copy is left beside the database";
    // The entry is looked up in the restored database, so it has to be written after the swap; one
    // written earlier would have gone away with the old file.
    const SqlResult restored = f.dm->database().exec(
        QStringLiteral("select recordkey, action from changelog where action = '恢复'"));
    EXPECT_EQ(restored.rows, (QList<QVariantList>{{kFirstBackupName, QStringLiteral("恢复")}}));

    // the question names the backup; afterwards everybody logs in again
    EXPECT_EQ(f.fakes.modals.titles,
              (QStringList{QStringLiteral("恢复数据"), QStringLiteral("Zelvo幼教系统")}));
    ASSERT_EQ(f.fakes.messages.shown.size(), 2);
    EXPECT_TRUE(f.fakes.messages.shown[0].text.contains(
        QStringLiteral("“2024-01-31-17-05-09.bak”（2024-01-31 17:05:09）")));
    EXPECT_EQ(f.fakes.messages.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(f.fakes.messages.shown[1].text.contains(kSafetyBackupName));
    // These rights come from the new login. The next test shows that they are gone when the login
    // is given up.
    EXPECT_TRUE(f.session.isAdmin);
}

TEST(Restore, AnsweringNoOrGivingUpTheLoginChangesNothingOrEndsTheSession) {
    RestoreFixture f;
    // This answer serves the first run only. The second run below has none queued and goes ahead
    // with the restore.
    f.fakes.messages.answers.enqueue(QMessageBox::No);
    f.fakes.modals.scripts.enqueue([](QDialog& dialog) {
        chooseAndRestore(kFirstBackupName)(dialog);
        return int(QDialog::Rejected); // "取消" after answering No
    });
    runRestoreCommand(f.context, nullptr);
    EXPECT_EQ(f.nations(), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
    EXPECT_EQ(f.fakes.modals.titles, QStringList{QStringLiteral("恢复数据")});
    EXPECT_TRUE(f.session.isAdmin);

    // restored, then the login window is closed: the old rights are gone with the old accounts
    f.fakes.modals.scripts.enqueue(chooseAndRestore(kFirstBackupName));
    f.fakes.modals.scripts.enqueue([](QDialog& login) {
        login.reject();
        return int(QDialog::Rejected);
    });
    runRestoreCommand(f.context, nullptr);
    // Read through a separate Database object, because the program's own connection is closed by
    // now.
    EXPECT_EQ(nationsIn(f.dm->databaseFileName()), QStringList{QStringLiteral("汉族")});
    EXPECT_FALSE(f.session.isAdmin);
    EXPECT_FALSE(f.dm->database().isOpen()) << "the login was given up: the program ends";
}

TEST(Restore, ListsBackupsNewestFirstWithWhatEachHolds) {
    RestoreFixture f;
    Database& db = f.dm->database();
    ASSERT_TRUE(db.exec(QStringLiteral("insert into student (stuid, name) values ('1', 'a')")).ok);
    ASSERT_TRUE(
        db.exec(QStringLiteral("insert into teacherinfo (teachid, name) values ('7', 'b')")).ok);
    // One row in cf and one in teachkq together make the 2 swipes expected for the newest backup.
    ASSERT_TRUE(db.exec(QStringLiteral("insert into cf (c, d) values ('000001', '01')")).ok);
    ASSERT_TRUE(db.exec(QStringLiteral("insert into teachkq (cardnum) values ('000002')")).ok);
    // a blank and a '#' in a name the folder lists
    ASSERT_TRUE(writeBackup(db.fileName(), f.bak(QStringLiteral("2024-03-01-10-00-00 #2.bak"))));
    // The unreadable .bak must stay in the list, marked as such, while the text file and the
    // partly written copy must not appear.
    f.home.writeFile(QStringLiteral("bak/2024-02-15-12-00-00.bak"), "not a database");
    f.home.writeFile(QStringLiteral("bak/notes.txt"), "not a backup");
    f.home.writeFile(QStringLiteral("bak/2024-04-01-00-00-00.bak.zlv-partial"), "being written");

    const QList<BackupSummary> backups = listBackups(f.home.folder());
    QStringList names;
    for (const BackupSummary& backup : backups)
        names << backup.fileName;
    // The time in the name decides the order, not the age of the file: the 2024-02-15 file was
    // written after the 2024-03-01 one, yet comes second.
    EXPECT_EQ(names, (QStringList{QStringLiteral("2024-03-01-10-00-00 #2.bak"),
                                  QStringLiteral("2024-02-15-12-00-00.bak"), kFirstBackupName}));
    ASSERT_EQ(backups.size(), 3);
    EXPECT_TRUE(backups[0].readable);
    // The time is taken from the start of the name; the " #2" after it does no harm.
    EXPECT_EQ(backups[0].madeAt, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_EQ(backups[0].bytes, QFileInfo(backups[0].path).size());
    EXPECT_EQ((std::tuple{backups[0].students, backups[0].staff, backups[0].swipes}),
              (std::tuple{1, 1, 2}));
    EXPECT_FALSE(backups[1].readable);
    // This backup was made before the rows above were inserted, so its zeros show that the counts
    // come from each file and not from the live database.
    EXPECT_EQ((std::tuple{backups[2].students, backups[2].staff, backups[2].swipes}),
              (std::tuple{0, 0, 0}));
    EXPECT_FALSE(QFileInfo::exists(backups[0].path + QStringLiteral("-wal")))
        << "reading a backup leaves nothing beside it";
}

TEST(Restore, TheWindowShowsTheListAndSaysWhyABackupWasRefused) {
    RestoreFixture f;
    f.home.writeFile(QStringLiteral("bak/2024-02-15-12-00-00.bak"), "not a database");
    SqliteBackupStore store(*f.dm, f.fakes.time);
    RestoreDialog window(f.context, store);
    QTableWidget& list = *window.backupList();
    ASSERT_EQ(list.rowCount(), 2);
    // The unreadable file has the later date and so stands in row 0. From column 3 on come the
    // three counts, each replaced here by the same text.
    EXPECT_EQ(rowTexts(list, 0).mid(3), (QStringList(3, QStringLiteral("无法读取"))));
    EXPECT_EQ(rowTexts(list, 1).mid(0, 2),
              (QStringList{kFirstBackupName, QStringLiteral("2024-01-31 17:05:09")}));
    EXPECT_EQ(rowTexts(list, 1).mid(3),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_FALSE(window.restoreButton()->isEnabled()) << "nothing chosen yet";

    // An unreadable backup can still be chosen. Message 0 is then the question and message 1 the
    // refusal, whose reason stands between the fixed beginning and end checked below.
    list.selectRow(0);
    window.restoreButton()->click();
    ASSERT_EQ(f.fakes.messages.shown.size(), 2);
    EXPECT_EQ(f.fakes.messages.shown[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(f.fakes.messages.shown[1].text.startsWith(QStringLiteral("恢复数据失败：")));
    EXPECT_TRUE(f.fakes.messages.shown[1].text.endsWith(QStringLiteral("当前数据库没有改动。")));
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(f.nations(), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
}

TEST(Restore, DamagedOrForeignBackupsAreRefusedAndNothingChanges) {
    RestoreFixture f;
    QFile good(f.bak(kFirstBackupName));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray intact = good.readAll();
    // Makes sure that the damaged byte lies inside the file and that cutting it to three pages of
    // 4096 bytes really loses data.
    ASSERT_GT(intact.size(), 8 * 4096);
    QByteArray brokenPage = intact;
    // Page 1 with the file header stays whole, so a look at the start of the file does not reveal
    // this damage.
    brokenPage[4096] = char(0x7f); // page 2 is no b-tree page any more
    QByteArray foreign;
    {
        const QString file = f.home.path(QStringLiteral("foreign.db"));
        ASSERT_EQ(Database::create(file, QStringLiteral("x"), QStringLiteral("secret")), QString());
        {
            // This block closes the database before the file is read, so that the dropped table is
            // already in the main file and not still in a journal.
            Database other;
            ASSERT_TRUE(other.open(file, QStringLiteral("foreign")));
            ASSERT_TRUE(other.exec(QStringLiteral("drop table teachkq")).ok);
        }
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        foreign = written.readAll();
    }
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"text", "not a database at all"},        {"empty", {}},
        {"cut off", intact.left(3 * 4096)},       {"damaged page", brokenPage},
        {"database of another program", foreign},
    };
    // All five cases share one fixture and write to the same backup name, so a case that changed
    // the database or left a safety backup would make the later ones fail too.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const QString name = QStringLiteral("2024-02-10-00-00-00.bak");
        f.home.writeFile(QStringLiteral("bak/") + name, bytes);
        SqliteBackupStore store(*f.dm, f.fakes.time);
        const RestoreResult result = store.restore(f.backupNamed(name));
        EXPECT_FALSE(result.restored);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.databaseIntact);
        EXPECT_FALSE(QFileInfo::exists(f.bak(kSafetyBackupName))) << "refused before anything";
        EXPECT_EQ(f.nations(), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
        EXPECT_EQ(f.nationListRows(), 2);
    }
}

TEST(Restore, AFailureAfterAnyStepLeavesTheDatabaseAsItWas) {
    // Must list the steps in the order the store reports them, since `passed` is compared with the
    // front part of this list.
    const QList<RestoreStep> steps = {
        RestoreStep::BackupChecked,       RestoreStep::CopyWritten,
        RestoreStep::SafetyBackupWritten, RestoreStep::DatabaseClosed,
        RestoreStep::DatabaseReplaced,    RestoreStep::DatabaseReopened,
    };
    for (const RestoreStep failing : steps) {
        SCOPED_TRACE(int(failing));
        // A fresh fixture for each step, so no round starts from what an earlier failure left
        // behind.
        RestoreFixture f;
        SqliteBackupStore store(*f.dm, f.fakes.time);
        QList<RestoreStep> passed;
        const RestoreResult result =
            store.restore(f.backupNamed(kFirstBackupName), [&](RestoreStep step) {
                passed << step;
                // Returning false makes the store treat the step it has just reported as failed.
                return step != failing;
            });
        EXPECT_FALSE(result.restored);
        EXPECT_TRUE(result.databaseIntact);
        // Nothing may run on after the failure: when SafetyBackupWritten (index 2) fails, exactly
        // the first three steps were reported.
        EXPECT_EQ(passed, steps.mid(0, steps.indexOf(failing) + 1));
        // For the steps from DatabaseClosed on, this shows that the store opened the database
        // again; the rows below show that it is the old one.
        EXPECT_TRUE(f.dm->database().isOpen());
        EXPECT_EQ(f.nations(), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
        EXPECT_EQ(f.nationListRows(), 2);
        EXPECT_EQ(f.besideDatabase(), QStringList{});
    }
}

TEST(Restore, IsRefusedWhileAnotherProgramHasTheDatabaseOpen) {
    RestoreFixture f;
    Database other;
    ASSERT_TRUE(other.open(f.dm->databaseFileName(), QStringLiteral("attendance")));
    // SQLite touches a file only when it is first used, so this query makes the second connection
    // really hold the database. It also gives the value to compare with after the refusal.
    ASSERT_EQ(test::sqlRows(other, QStringLiteral("select count(*) from nation")),
              QStringList{QStringLiteral("2")});
    SqliteBackupStore store(*f.dm, f.fakes.time);
    const RestoreResult result = store.restore(f.backupNamed(kFirstBackupName));
    EXPECT_FALSE(result.restored);
    EXPECT_TRUE(result.error.contains(QStringLiteral("正被其他程序使用")))
        << result.error.toStdString();
    EXPECT_EQ(f.nations(), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
    EXPECT_EQ(test::sqlRows(other, QStringLiteral("select count(*) from nation")),
              QStringList{QStringLiteral("2")});
}

TEST(Restore, OnlyAdministratorsReachTheCommand) {
    RestoreFixture f;
    QFile::copy(QStringLiteral(ZLV_PROGRAM_SOURCE_DIR "/htm/zv.htm"),
                f.home.path(QStringLiteral("htm/zv.htm")));
    CommandTable commands;
    // Registers the real commands and not recorders, because the administrator check under test
    // belongs to the command itself.
    registerShellCommands(commands, f.context);
    MainWindow window(f.context, commands);

    // "恢复数据" in the system menu and in the drop-down of the toolbar's "系统设置"
    QList<QMenu*> menus = {window.menuBar()->actions().first()->menu()};
    for (QToolButton* button : window.toolBar()->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("系统设置"))
            menus << button->menu();
    // and so is "操作记录" beside it
    const auto adminCommandsShown = [&menus] {
        QList<bool> shown;
        for (QMenu* menu : menus) {
            // The entries are shown or hidden when a menu is about to open, so the signal is sent
            // by hand instead of popping up the menu. Two entries in two menus give the four
            // values expected below.
            Q_EMIT menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("恢复数据") ||
                    action->text() == QStringLiteral("操作记录"))
                    shown << action->isVisible();
        }
        return shown;
    };
    EXPECT_EQ(adminCommandsShown(), (QList<bool>{true, true, true, true}));

    f.session.isAdmin = false;
    EXPECT_EQ(adminCommandsShown(), (QList<bool>{false, false, false, false}));
    // Hiding the entries does not stop runCommand(), so the command has to refuse by itself,
    // before any window opens.
    window.runCommand(cmd::restore); // through the navigation page's address, for instance
    EXPECT_TRUE(f.fakes.modals.titles.isEmpty());
    EXPECT_EQ(f.fakes.messages.texts(),
              QStringList{QStringLiteral("用户你好：\r\r只有系统管理员才能恢复数据！")});
    EXPECT_EQ(f.nations(), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
}
