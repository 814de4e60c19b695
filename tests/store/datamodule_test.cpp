/*
 * Checks DataModule from finding its database to opening its datasets, mostly through
 * startDataModule. A case prepares a home folder, changes the settings or the database, and then
 * starts the module with fake services that record messages and answer dialogs. The outcome is
 * read from the recorded messages, the active state of the datasets and the files on disk.
 * TempHome(false) gives a folder without a database: if the settings name no other place, that
 * leads to the first-start dialog, while an unusable database they do name is reported.
 */
#include "shell/firststartdialog.h"
#include "shell/startup.h"
#include "store/datamodule.h"
#include "store/inifile.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace zlv;

namespace {

// The two blanks at the end belong to the message: the file name part is joined straight on to
// them below.
const QString kDatabaseDamaged =
    QStringLiteral("对不起，打开数据库出错，请检查数据库文件是否已被破坏！  ");

// A missing file reads as empty, so the comparison before and after also works where no file is
// made. Whether a file exists has to be checked separately.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DataModule, DatabaseLocationFollowsTheSettingsFile) {
    test::TempHome home(false);
    // No database is needed here, as the name is worked out from the folder and the settings
    // alone. The same module is asked again after each write, so a name kept from an earlier call
    // would fail the test.
    DataModule dm(home.folder());
    EXPECT_EQ(dm.databaseFileName(), home.path(QStringLiteral("data/kindergarten.zvd")));
    ASSERT_TRUE(dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                                          QStringLiteral("/srv/k.zvd")));
    EXPECT_EQ(dm.databaseFileName(), QStringLiteral("/srv/k.zvd"));
    // relative names, with either separator, are inside the program folder, never the working
    // folder
    for (const QString& relative : {QStringLiteral("data\\k.zvd"), QStringLiteral("data/k.zvd")}) {
        // Outside Windows a backslash is an ordinary character in a file name, so both spellings
        // give the same path only if it is turned into a separator.
        ASSERT_TRUE(
            dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"), relative));
        EXPECT_EQ(dm.databaseFileName(), home.path(QStringLiteral("data/k.zvd")));
    }
    // A path that ends in a separator names a folder, and the default file name is added to it:
    // "data\" gives data/kindergarten.zvd. The absolute path after it follows the same rule.
    ASSERT_TRUE(dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                                          QStringLiteral("data\\")));
    EXPECT_EQ(dm.databaseFileName(), home.path(QStringLiteral("data/kindergarten.zvd")));
    ASSERT_TRUE(
        dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                                  home.path(QStringLiteral("data")) + QStringLiteral("\\")));
    EXPECT_EQ(dm.databaseFileName(), home.path(QStringLiteral("data/kindergarten.zvd")));
}

TEST(DataModule, OpensEveryDatasetOfTheCatalogueInOrder) {
    test::TempHome home;
    test::FakeServices fakes;
    Services services = fakes.services();
    DataModule dm(home.folder());
    ASSERT_TRUE(startDataModule(dm, services));
    EXPECT_TRUE(fakes.messages.shown.isEmpty()) << fakes.messages.texts().join(u'|').toStdString();
    // all but the change log, which its window opens with the office's search
    for (Dataset* ds : dm.datasets())
        EXPECT_EQ(ds->isActive(), ds != dm.audit.entries) << ds->name().toStdString();
    // The count includes the change log that stays closed, so 26 of the 27 are open.
    EXPECT_EQ(dm.datasets().size(), 27);
    // The order is part of what is checked: opening stops at the first failure, so a dataset's
    // place decides whether it is still opened then.
    EXPECT_EQ(dm.datasets().first(), dm.lists.nations);
    EXPECT_EQ(dm.datasets().last(), dm.lists.staffDuties);
    EXPECT_TRUE(openDatasets(dm)); // nothing left to open
}

TEST(DataModule, MissingTableStopsTheOpeningWithTheEngineMessage) {
    test::TempHome home;
    {
        Database db;
        ASSERT_TRUE(db.open(home.databaseFile()));
        test::execOrFail(db, QStringLiteral("drop table class"));
    }
    test::FakeServices fakes;
    Services services = fakes.services();
    DataModule dm(home.folder());
    // The start still counts as successful, because the connection stands; the failed dataset
    // shows only in the message and in what stays closed.
    EXPECT_TRUE(startDataModule(dm, services));
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_TRUE(fakes.messages.shown[0].text.contains(QStringLiteral("class")));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Critical);
    // The three checks follow the catalogue: the students come before the classes and stay open,
    // the classes fail, and the staff duties at the end are not reached.
    EXPECT_TRUE(dm.students.records->isActive());
    EXPECT_FALSE(dm.lists.classes->isActive());
    EXPECT_FALSE(dm.lists.staffDuties->isActive());
}

TEST(DataModule, MissingColumnOfADeclaredDatasetFailsItsOpening) {
    test::TempHome home;
    {
        Database db;
        ASSERT_TRUE(db.open(home.databaseFile()));
        test::execOrFail(db, QStringLiteral("alter table duty drop column data"));
    }
    DataModule dm(home.folder());
    // Connecting does not fail over the dropped column. The gap shows when the dataset that
    // declares it is opened.
    ASSERT_TRUE(dm.connectDatabase());
    EXPECT_FALSE(dm.lists.classDuties->open());
    EXPECT_TRUE(dm.lists.classDuties->lastError().contains(QStringLiteral("data")));
}

TEST(DataModule, UnreadableDatabaseSaysWhichFileAndWhyAndChangesNothing) {
    // An optional without a value means that no file is made, while an empty QByteArray still
    // makes a file of 0 bytes. The content "sqlite" is not written out: it marks the case that
    // builds a real database.
    const struct {
        const char* name;
        std::optional<QByteArray> content; // empty: no file
        const char* cause;
    } cases[] = {
        {"missing file named by dbpath", {}, "找不到数据库文件"},
        {"file that is not a database", QByteArray("not a database at all"), ""},
        {"empty file", QByteArray(), "文件是空的"},
        {"database of another program", QByteArray("sqlite"), "不是本系统的数据库文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home(false);
        const QString file = home.path(QStringLiteral("data/other.zvd"));
        if (c.content && *c.content == "sqlite") {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
            other.setDatabaseName(file);
            // The SQLite driver creates the file here. The table t then makes it a valid database
            // that has none of this program's tables.
            ASSERT_TRUE(other.open());
            ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("create table t (x)")));
            other.close();
        } else if (c.content) {
            home.writeFile(QStringLiteral("data/other.zvd"), *c.content);
        }
        // Qt wants a connection removed only when no QSqlDatabase object uses it any more, so this
        // stands after the block in which other lives. For the cases that never added the name it
        // does nothing.
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        const QByteArray before = readAll(file);
        DataModule dm(home.folder());
        // Naming the file in the settings is what makes this an error to report; a missing default
        // file would bring up the first-start dialog.
        ASSERT_TRUE(
            dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"), file));
        test::FakeServices fakes;
        Services services = fakes.services();
        EXPECT_FALSE(startDataModule(dm, services)) << c.name;
        ASSERT_EQ(fakes.messages.shown.size(), 1) << c.name;
        const QString text = fakes.messages.shown[0].text;
        // The message is fixed up to the cause: the sentence, the file with the platform's
        // separators, then the reason. The cause is only searched for, so more text may surround
        // it.
        EXPECT_TRUE(text.startsWith(kDatabaseDamaged + QStringLiteral("\r\r文件：") +
                                    QDir::toNativeSeparators(file) + QStringLiteral("\r原因：")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("提示信息"));
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(fakes.modals.titles.size(), 0) << "no first-start dialog for a named file";
        // For the case without a file this means that the failed start must not have created one.
        EXPECT_EQ(QFileInfo::exists(file), c.content.has_value()) << c.name;
        EXPECT_EQ(readAll(file), before) << c.name << ": left untouched";
        for (Dataset* ds : dm.datasets())
            EXPECT_FALSE(ds->isActive());
    }
}

TEST(DataModule, FirstStartCreatesTheDefaultDatabaseWithTheTypedAdministrator) {
    test::TempHome home(false);
    test::FakeServices fakes;
    // The script stands in for the user at the dialog, and what it returns is the dialog's result.
    // It is the only one queued, so the cast relies on the first-start dialog being the first to
    // open.
    fakes.modals.scripts.enqueue([](QDialog& dialog) {
        auto& first = static_cast<FirstStartDialog&>(dialog);
        // The blanks around the name are deliberate: the stored name is expected without them.
        first.loginNameBox()->setText(QStringLiteral(" 园长 "));
        first.passwordBox()->setText(QStringLiteral("pw"));
        first.confirmationBox()->setText(QStringLiteral("other"));
        first.accept();
        // Rejected is also the result of a dialog not yet accepted, so this shows that accept had
        // no effect. The same dialog then takes the corrected entry.
        EXPECT_EQ(first.result(), QDialog::Rejected) << "different passwords are refused";
        first.confirmationBox()->setText(QStringLiteral("pw"));
        first.accept();
        return first.result();
    });
    Services services = fakes.services();
    DataModule dm(home.folder());
    ASSERT_TRUE(startDataModule(dm, services));
    ASSERT_TRUE(dm.accounts.users->isActive());
    // The typed administrator is the only account; no built-in one is added beside it.
    ASSERT_EQ(dm.accounts.users->recordCount(), 1);
    EXPECT_EQ(dm.accounts.users->value(QStringLiteral("username")).toString(),
              QStringLiteral("园长"));
    EXPECT_TRUE(dm.accounts.users->value(QStringLiteral("isadmin")).toBool());
}

TEST(DataModule, DecliningTheFirstStartCreatesNothing) {
    test::TempHome home(false);
    test::FakeServices fakes;
    Services services = fakes.services();
    DataModule dm(home.folder());
    // No script is queued, so nobody accepts the dialog and the start ends with false.
    EXPECT_FALSE(startDataModule(dm, services));
    EXPECT_FALSE(QFileInfo::exists(dm.databaseFileName()));
}

TEST(DataModule, ConnectingAddsTheIndexesAnEarlierVersionLacked) {
    test::TempHome home;
    // Asks for just the two index names and sorts them, so the lists compare whatever other
    // indexes the database has.
    const auto indexes = [](Database& db) {
        QStringList names;
        for (const QVariantList& row :
             db.exec(QStringLiteral("select name from sqlite_master where type = 'index' and "
                                    "name in ('ix_charge_handday', 'ix_cf_b_c') order by name"))
                 .rows)
            names << row.value(0).toString();
        return names;
    };
    {
        Database old;
        ASSERT_TRUE(old.open(home.databaseFile(), QStringLiteral("old")));
        ASSERT_TRUE(old.exec(QStringLiteral("drop index ix_charge_handday")).ok);
        ASSERT_TRUE(old.exec(QStringLiteral("drop index ix_cf_b_c")).ok);
        // The row is there to show that the indexes are added to a table in use without losing its
        // content; it is counted after connecting.
        ASSERT_TRUE(old.exec(QStringLiteral("insert into cf (c) values ('100001')")).ok);
        EXPECT_EQ(indexes(old), QStringList());
    }
    DataModule dm(home.folder());
    ASSERT_TRUE(dm.connectDatabase());
    EXPECT_EQ(indexes(dm.database()),
              (QStringList{QStringLiteral("ix_cf_b_c"), QStringLiteral("ix_charge_handday")}));
    EXPECT_EQ(dm.database().exec(QStringLiteral("select c from cf")).rows.size(), 1);
    ASSERT_TRUE(dm.connectDatabase()); // once there, connecting again leaves them be
    EXPECT_EQ(indexes(dm.database()).size(), 2);
}

TEST(DataModule, AServerThatCannotBeUsedIsNotCalledADamagedFile) {
    // no server listens in an empty folder; a server that does not hold the database
    std::optional<ServerSettings> elsewhere = test::testServer();
    // The PostgreSQL client takes a host that starts with a slash as the folder of a local socket.
    // An empty folder has none, so the connection fails without any network.
    QTemporaryDir nowhere;
    const struct {
        const char* name;
        std::optional<ServerSettings> server;
        const char* cause;
    } cases[] = {
        {"no server",
         ServerSettings{nowhere.path(), 5432, QStringLiteral("k"), QStringLiteral("u")},
         "无法连接到数据库服务器"},
        {"no such database",
         elsewhere ? std::optional(ServerSettings{elsewhere->host, elsewhere->port,
                                                  QStringLiteral("zlv_missing_database"),
                                                  elsewhere->user})
                   : std::nullopt,
         "找不到数据库"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.server)
            continue; // the second case needs the test server
        // The folder has no database file either, yet the start must report the server and not
        // offer to create a file.
        test::TempHome home(false);
        DataModule dm(home.folder());
        IniFile settings = dm.settings();
        // Written before the start, which reads from the settings that a server is to be used
        // instead of a file.
        ASSERT_TRUE(writeServerSettings(settings, c.server));
        test::FakeServices fakes;
        Services services = fakes.services();
        EXPECT_FALSE(startDataModule(dm, services)) << c.name;
        ASSERT_EQ(fakes.messages.shown.size(), 1) << c.name;
        const QString text = fakes.messages.shown[0].text;
        // The word for "file" must not occur anywhere in the text, as it would send the user
        // looking for a damaged file. The server's host is named in its place.
        EXPECT_FALSE(text.contains(QStringLiteral("文件"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("服务器：")) && text.contains(c.server->host))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("原因：") + QString::fromUtf8(c.cause)))
            << text.toStdString();
    }
}
