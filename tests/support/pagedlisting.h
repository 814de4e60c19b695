#pragma once

#include "store/database.h"
#include "store/datamodule.h"
#include "store/dataset.h"
#include "support/temphome.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

namespace zlv::test {

// A listing fetched as needed over swipes that fill a few pages, opened and counted, on either
// engine. dropTable() takes the table away under it, as another program dropping or renaming it
// between two page reads would: the pages not yet kept can no longer be read.
class PagedListingTest : public ::testing::TestWithParam<Engine> {
protected:
    static constexpr int kRows = 1000;

    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        TransactionScope scope(dm.database());
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(dm.database()
                            .exec(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, ?)"),
                                  {QStringLiteral("2026-01-05 00:00:00"),
                                   QStringLiteral("2026-01-05 08:%1:%2")
                                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(i % 60, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("%1").arg(100000 + i), QStringLiteral("01")})
                            .ok);
        ASSERT_TRUE(scope.commit());
        listing.setStatement(QStringLiteral("select * from cf order by b"));
        listing.setBaseTable(QStringLiteral("cf"));
        listing.setWritable(true);
        listing.setFetchMode(FetchMode::AsNeeded);
        ASSERT_TRUE(listing.open()) << listing.lastError().toStdString();
        ASSERT_EQ(listing.recordCount(), kRows);
    }

    void dropTable() {
        const SqlResult dropped = dm.database().exec(QStringLiteral("drop table cf"));
        ASSERT_TRUE(dropped.ok) << dropped.error.toStdString();
    }

    TempHome home{GetParam()};
    DataModule dm{home.folder()};
    Dataset listing{dm.database(), QStringLiteral("listing")};
};

} // namespace zlv::test
