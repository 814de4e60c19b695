#include "shell/firststartdialog.h"
#include "shell/startup.h"
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

const QString kDatabaseDamaged =
    QStringLiteral("对不起，打开数据库出错，请检查数据库文件是否已被破坏！  ");

} // namespace

TEST(DataModule, DatabaseLocationFollowsTheSettingsFile) {
    test::TempHome home(false);
    DataModule dm(home.folder());
    EXPECT_EQ(dm.databaseFileName(), home.path(QStringLiteral("data/kindergarten.zvd")));
    dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                              QStringLiteral("/srv/k.zvd"));
    EXPECT_EQ(dm.databaseFileName(), QStringLiteral("/srv/k.zvd"));
    dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                              QStringLiteral("data\\k.zvd"));
    EXPECT_EQ(dm.databaseFileName(), QStringLiteral("data/k.zvd")); // relative names stay relative
    dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                              home.path(QStringLiteral("data")) + QStringLiteral("\\"));
    EXPECT_EQ(dm.databaseFileName(), home.path(QStringLiteral("data/kindergarten.zvd")));
}

TEST(DataModule, OpensEveryDatasetOfTheCatalogueInOrder) {
    test::TempHome home;
    test::FakeServices fakes;
    Services services = fakes.services();
    DataModule dm(home.folder());
    ASSERT_TRUE(startDataModule(dm, services));
    EXPECT_TRUE(fakes.messages.shown.isEmpty()) << fakes.messages.texts().join(u'|').toStdString();
    for (Dataset* ds : dm.datasets())
        EXPECT_TRUE(ds->isActive()) << ds->name().toStdString();
    EXPECT_EQ(dm.datasets().size(), 26);
    EXPECT_EQ(dm.datasets().first(), dm.lists.nations);
    EXPECT_EQ(dm.datasets().last(), dm.lists.staffDuties);
    EXPECT_TRUE(openDatasets(dm)); // nothing left to open
}

TEST(DataModule, MissingTableStopsTheOpeningWithTheEngineMessage) {
    test::TempHome home;
    {
        Database db;
        ASSERT_TRUE(db.open(home.databaseFile()));
        db.exec(QStringLiteral("drop table class"));
    }
    test::FakeServices fakes;
    Services services = fakes.services();
    DataModule dm(home.folder());
    EXPECT_TRUE(startDataModule(dm, services));
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_TRUE(fakes.messages.shown[0].text.contains(QStringLiteral("class")));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(dm.students.records->isActive());
    EXPECT_FALSE(dm.lists.classes->isActive());
    EXPECT_FALSE(dm.lists.staffDuties->isActive());
}

TEST(DataModule, MissingColumnOfADeclaredDatasetFailsItsOpening) {
    test::TempHome home;
    {
        Database db;
        ASSERT_TRUE(db.open(home.databaseFile()));
        db.exec(QStringLiteral("alter table duty drop column data"));
    }
    DataModule dm(home.folder());
    ASSERT_TRUE(dm.connectDatabase());
    EXPECT_FALSE(dm.lists.classDuties->open());
    EXPECT_TRUE(dm.lists.classDuties->lastError().contains(QStringLiteral("data")));
}

TEST(DataModule, UnreadableDatabaseShowsM1AndCreatesNothing) {
    const struct {
        const char* name;
        bool foreignFile;
    } cases[] = {{"missing file named by dbpath", false}, {"file that is not a database", true}};
    for (const auto& c : cases) {
        test::TempHome home(false);
        const QString file = home.path(QStringLiteral("data/other.zvd"));
        if (c.foreignFile)
            home.writeFile(QStringLiteral("data/other.zvd"), "not a database at all");
        DataModule dm(home.folder());
        dm.settings().writeString(QStringLiteral("user"), QStringLiteral("dbpath"), file);
        test::FakeServices fakes;
        Services services = fakes.services();
        EXPECT_FALSE(startDataModule(dm, services)) << c.name;
        ASSERT_EQ(fakes.messages.shown.size(), 1) << c.name;
        EXPECT_EQ(fakes.messages.shown[0].text, kDatabaseDamaged);
        EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("提示信息"));
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(fakes.modals.titles.size(), 0) << "no first-start dialog for a named file";
        EXPECT_EQ(QFileInfo::exists(file), c.foreignFile) << c.name;
        for (Dataset* ds : dm.datasets())
            EXPECT_FALSE(ds->isActive());
    }
}

TEST(DataModule, FirstStartCreatesTheDefaultDatabaseWithTheTypedAdministrator) {
    test::TempHome home(false);
    test::FakeServices fakes;
    fakes.modals.scripts.enqueue([](QDialog& dialog) {
        auto& first = static_cast<FirstStartDialog&>(dialog);
        first.loginNameBox()->setText(QStringLiteral(" 园长 "));
        first.passwordBox()->setText(QStringLiteral("pw"));
        first.confirmationBox()->setText(QStringLiteral("other"));
        first.accept();
        EXPECT_EQ(first.result(), QDialog::Rejected) << "different passwords are refused";
        first.confirmationBox()->setText(QStringLiteral("pw"));
        first.accept();
        return first.result();
    });
    Services services = fakes.services();
    DataModule dm(home.folder());
    ASSERT_TRUE(startDataModule(dm, services));
    ASSERT_TRUE(dm.accounts.users->isActive());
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
    EXPECT_FALSE(startDataModule(dm, services));
    EXPECT_FALSE(QFileInfo::exists(dm.databaseFileName()));
}
