/*
 * Gives the logistics tests a connected database of their own and short ways to fill and read it.
 * SetUp connects the data module, opens its datasets and attaches the rules with the fake message
 * service, so a test can script and inspect the prompts through `fakes`. The add helpers write
 * rows by SQL, past the datasets, so tests call reopen() before looking at them through one, while
 * rows() queries the tables directly.
 */
#pragma once

#include "app/appcontext.h"
#include "logistics/logisticsrules.h"
#include "reports/reportfixture.h"
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zlv::test {

// A fresh database with the data module open, the logistics rules attached and an
// administrator logged in. A `::testing::TestWithParam<Engine>` base gives the engine, otherwise
// it is the file.
template <typename TestBase> class BasicLogisticsFixture : public TestBase {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        session.isAdmin = true;
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        // Read only if the assertion fails, because gtest evaluates the streamed message only
        // then; on success it may stay null.
        Dataset* failed = nullptr;
        ASSERT_TRUE(openDatasets(dm, &failed)) << failed->lastError().toStdString();
        LogisticsRules::attach(dm, fakes.messages);
    }

    void addPurchase(const QString& id, const QString& name, const QString& remark = {}) {
        exec(QStringLiteral("insert into buy (id, bname, bnum, fashion, bdate, billno, price, "
                            "breason, remark) values (?, ?, '2', '晨光', '2026-03-02 00:00:00', "
                            "?, '12.5', '教学', ?)"),
             {id, name, u'F' + id, remark});
    }
    void addRepair(const QString& id, const QString& name, const QString& remark = {}) {
        exec(QStringLiteral("insert into repair (id, rname, bnum, wdate, billno, price, breason, "
                            "remark) values (?, ?, 1, '2026-04-01 00:00:00', ?, '80', '损坏', ?)"),
             {id, name, u'W' + id, remark});
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its body runs on.
    void exec(const QString& sql, const QVariantList& values = {}) {
        const SqlResult r = dm.database().exec(sql, values);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    void reopen(Dataset* ds) {
        ds->close();
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    }
    // Rows of a statement, each row's values joined with '|'.
    QStringList rows(const QString& sql) { return sqlRows(dm.database(), sql); }

    // Members are built in this order: dm needs home.folder(), and context needs dm, fakes and
    // session.
    TempHome home{engineOf<TestBase>()};
    FakeServices fakes;
    DataModule dm{home.folder()};
    Session session;
    AppContext context{dm, fakes.services(), session};
};

using LogisticsFixture = BasicLogisticsFixture<::testing::Test>;
using LogisticsFixtureOnEngines = BasicLogisticsFixture<::testing::TestWithParam<Engine>>;

} // namespace zlv::test
