/*
 * Gives the staff tests a temporary database, a data module and the staff rules, wired to scripted
 * messages and a stub window. SetUp() prepares the engine, connects, opens the datasets and then
 * attaches the rules, stopping at the first step that fails. Tests then work through the datasets,
 * where the rules take part, or straight on the tables with addStaff() and rows(), which bypass
 * them.
 */
#pragma once

#include "app/appcontext.h"
#include "staff/staffpages.h"
#include "staff/staffrules.h"
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/storing.h"
#include "support/temphome.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zlv::test {

// The staff window as the rules see it: a page and what the rules asked of it.
class StubStaffWindow final : public RecordRulesWindow {
public:
    int activePageIndex() const override { return int(page); }
    QWidget* messageOwner() override { return nullptr; }
    void focusRecordNumber() override { ++focusRequests; }
    void openDetailWindowAt(int opened) override { detailWindows << StaffPage(opened); }

    StaffPage page = StaffPage::Basic;
    int focusRequests = 0;
    QList<StaffPage> detailWindows;
};

// A fresh database with the data module open and the staff rules attached; a
// `::testing::TestWithParam<Engine>` base gives the engine, otherwise it is the file.
template <typename TestBase> class BasicStaffFixture : public TestBase {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        // May stay null on success: the streamed message that reads it is evaluated only when the
        // assertion fails.
        Dataset* failed = nullptr;
        ASSERT_TRUE(openDatasets(dm, &failed)) << failed->lastError().toStdString();
        rules = &StaffRules::attach(dm, fake.messages);
        rules->setWindow(&window);
    }
    // Runs even after a SetUp() that stopped early, hence the null test. Members are destroyed in
    // reverse order, window before dm, so the rules let go of the window first.
    void TearDown() override {
        if (rules)
            rules->setWindow(nullptr);
    }

    // Writes teacherinfo by SQL, so no rule can refuse the row; an open dataset shows it only
    // after reopen().
    void addStaff(const QString& teachid, const QString& name, const QString& kqid,
                  const QString& kqnum) {
        execOrFail(dm.database(),
                   QStringLiteral("insert into teacherinfo (teachid, name, kqid, kqnum) "
                                  "values (?, ?, ?, ?)"),
                   {teachid, name, kqid, kqnum});
    }
    void reopen(Dataset* ds) {
        ds->close();
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    }
    // Rows of a statement, each row's values joined with '|'.
    QStringList rows(const QString& sql) { return sqlRows(dm.database(), sql); }
    // Goes through the dataset, so the rules run. After a refused store the entry stays open, and
    // the caller has to cancel() it.
    bool insertStaff(const QString& teachid, const QString& name, const QString& kqid,
                     const QString& kqnum) {
        Dataset* staff = dm.staff.records;
        if (!staff->append())
            return false;
        staff->setValue(QStringLiteral("teachid"), teachid);
        staff->setValue(QStringLiteral("name"), name);
        staff->setValue(QStringLiteral("kqid"), kqid);
        staff->setValue(QStringLiteral("kqnum"), kqnum);
        return store(*staff);
    }
    bool locateStaff(const QString& teachid) {
        return dm.staff.records->locate(QStringLiteral("teachid"), teachid);
    }

    TempHome home{engineOf<TestBase>()};
    FakeServices fake;
    DataModule dm{home.folder()};
    StubStaffWindow window;
    StaffRules* rules = nullptr;
};

using StaffFixture = BasicStaffFixture<::testing::Test>;
using StaffFixtureOnEngines = BasicStaffFixture<::testing::TestWithParam<Engine>>;

} // namespace zlv::test
