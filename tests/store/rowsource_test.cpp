/*
 * Runs the same checks against each way of holding a table's rows, on a file database and on a
 * server, so that a dataset can expect the same answers from all of them. The fixture fills the
 * table, notes the row identities straight from the database and builds the source that the test
 * parameter names. The tests then work through the RowSource interface; only the editing test asks
 * for the snapshot behind it. Column positions are looked up after reading, so the checks do not
 * depend on the order of the select list.
 */
#include "store/datamodule.h"
#include "store/datasetstatement.h"
#include "store/latercolumnrows.h"
#include "store/rowsnapshot.h"
#include "store/rowwindow.h"
#include "store/storedvalue.h"
#include "support/temphome.h"
#include "support/testserver.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zlv;

namespace {

// The three ways a dataset holds its rows, each read from the same table.
enum class Holding { Snapshot, LaterColumns, FetchedAsNeeded };

struct RowSourceCase {
    Holding holding;
    Engine engine;
};

// The array is indexed by the enumerator's value, so its order must follow Holding. Test names
// must be unique and made of plain letters and digits, and holding plus engine gives that, for
// example LaterColumnsOnServer.
std::string caseName(const ::testing::TestParamInfo<RowSourceCase>& info) {
    const char* holding[] = {"Snapshot", "LaterColumns", "FetchedAsNeeded"};
    return std::string(holding[int(info.param.holding)]) +
           (info.param.engine == Engine::Sqlite ? "OnFile" : "OnServer");
}

// More rows than a fetched-as-needed source keeps in one page; names repeat every 50 rows.
constexpr int kRows = 600;

// Rows 7, 57 and 107 are all named n7, so a search by name has several candidates and must pick
// the first.
QString nameOf(int row) {
    return QStringLiteral("n%1").arg(row % 50);
}

// What every row source promises a dataset, whichever way it holds the rows: the table's rows
// in the statement's order with their identities, every value readable (those left out at
// opening read when asked for), finding by identity and by value, and visiting in order.
class RowSourceContract : public ::testing::TestWithParam<RowSourceCase> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        Database& db = dm.database();
        {
            // One transaction for all the inserts is much faster than a commit for each row. The
            // block ends the scope before the rows are read back.
            TransactionScope scope(db);
            for (int row = 0; row < kRows; ++row) {
                // The phone is the row number, so it tells exactly which row was read. The remark
                // is null where the row number divides by 3 (0, 3, 6) and otherwise reads like r1
                // or r2.
                const SqlResult added = db.exec(
                    QStringLiteral("insert into address (name, phone1, remark) values (?, ?, ?)"),
                    {nameOf(row), QString::number(row),
                     row % 3 ? QVariant(QStringLiteral("r%1").arg(row)) : QVariant()});
                ASSERT_TRUE(added.ok) << added.error.toStdString();
            }
            ASSERT_TRUE(scope.commit());
        }
        // The expected identities come from a plain query, independent of the source under test.
        // The tests take identities[n] as the identity of the n-th inserted row, which relies on
        // identities rising in the order of insertion.
        const SqlResult ids = db.exec(QStringLiteral("select rowid from address order by rowid"));
        ASSERT_TRUE(ids.ok) << ids.error.toStdString();
        for (const QVariantList& id : ids.rows)
            identities << id.value(0).toLongLong();
        ASSERT_EQ(identities.size(), kRows);

        // Used by the snapshot and by the window. The case with later columns builds its own
        // statement, because that one has to leave columns out.
        const QString whole = tableRowsStatement(QStringLiteral("address"), {}, {}, db.dialect());
        switch (GetParam().holding) {
        case Holding::Snapshot:
            source = readSnapshot(whole, {});
            break;
        case Holding::LaterColumns: {
            ColumnsAtOpening plan;
            const QString statement = withRowIdentity(
                withColumnsAtOpening(db, QStringLiteral("select * from address"),
                                     QStringLiteral("address"), {QStringLiteral("name")}, &plan),
                QStringLiteral("address"), db.dialect());
            // Without a column left out, readSnapshot would return a plain RowSnapshot and this
            // case would silently repeat the first one.
            ASSERT_FALSE(plan.later.isEmpty());
            source = readSnapshot(statement, plan);
            break;
        }
        case Holding::FetchedAsNeeded: {
            auto window =
                std::make_unique<RowWindow>(db, whole, QVariantList(), rowIdentityColumn());
            ASSERT_TRUE(window->start()) << window->lastError().toStdString();
            // Read before the move below, which leaves window empty.
            columns = window->columns();
            source = std::move(window);
            break;
        }
        }
        // readSnapshot returns null after recording its failure. Stopping here keeps the test body
        // from running and dereferencing it.
        ASSERT_TRUE(source);
        name = int(columns.indexOf(QStringLiteral("name")));
        phone = int(columns.indexOf(QStringLiteral("phone1")));
        remark = int(columns.indexOf(QStringLiteral("remark")));
        ASSERT_GE(name, 0);
        ASSERT_GE(phone, 0);
        ASSERT_GE(remark, 0);
    }

    // Runs the statement, sets the fixture's columns as a side effect, and chooses the source by
    // whether any columns were left for later. The rows are moved into the source. ADD_FAILURE
    // stands in for ASSERT, which cannot be used in a function that returns a value.
    std::unique_ptr<RowSource> readSnapshot(const QString& sql, const ColumnsAtOpening& plan) {
        StatementRows read;
        QString error;
        if (!readStatementRows(dm.database(), sql, {}, rowIdentityColumn(), plan, &read, &error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        columns = read.columns;
        if (read.laterColumns.isEmpty())
            return std::make_unique<RowSnapshot>(std::move(read.rows));
        return std::make_unique<LaterColumnRows>(dm.database(), QStringLiteral("address"),
                                                 read.columns, read.laterColumns,
                                                 std::move(read.rows));
    }

    // The order of these members matters: dm is built from home's folder, and destruction runs in
    // reverse, so the source goes before the database it was built on.
    test::TempHome home{GetParam().engine};
    DataModule dm{home.folder()};
    QList<qint64> identities;
    std::unique_ptr<RowSource> source;
    QStringList columns;
    int name = -1;
    int phone = -1;
    int remark = -1;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Holdings, RowSourceContract,
                         ::testing::Values(RowSourceCase{Holding::Snapshot, Engine::Sqlite},
                                           RowSourceCase{Holding::Snapshot, Engine::PostgreSql},
                                           RowSourceCase{Holding::LaterColumns, Engine::Sqlite},
                                           RowSourceCase{Holding::LaterColumns, Engine::PostgreSql},
                                           RowSourceCase{Holding::FetchedAsNeeded, Engine::Sqlite},
                                           RowSourceCase{Holding::FetchedAsNeeded,
                                                         Engine::PostgreSql}),
                         caseName);

TEST_P(RowSourceContract, HoldsEveryRowInOrderWithItsIdentityAndNoMore) {
    EXPECT_EQ(source->count(), kRows);
    EXPECT_TRUE(source->hasRow(0));
    EXPECT_TRUE(source->hasRow(kRows - 1));
    EXPECT_FALSE(source->hasRow(kRows));
    EXPECT_FALSE(source->hasRow(-1));
    // Asking past the end is allowed: it gives a row with identity -1 and a null value.
    EXPECT_EQ(source->row(kRows).id, -1);
    EXPECT_TRUE(source->value(kRows, name).isNull());
    // back to front, then from the middle: a source that reads as it goes must not depend on
    // the order it is asked in
    for (int row = kRows - 1; row >= 0; row -= 7) {
        SCOPED_TRACE(row);
        EXPECT_EQ(source->row(row).id, identities[row]);
        EXPECT_EQ(source->value(row, phone).toString(), QString::number(row));
        EXPECT_EQ(source->value(row, name).toString(), nameOf(row));
    }
    for (int row = kRows / 2; row < kRows; ++row) {
        SCOPED_TRACE(row);
        // Matches the data from SetUp: row 300 has a null remark, row 301 holds r301.
        EXPECT_EQ(source->value(row, remark).isNull(), row % 3 == 0);
    }
    // Null is the right answer for every third remark, so the null checks alone would not tell a
    // failed read from an empty field.
    EXPECT_TRUE(source->readFailure().isEmpty());
}

TEST_P(RowSourceContract, FindsRowsByIdentityAndByTheTextOfAValue) {
    EXPECT_EQ(source->find(identities[417]), 417);
    // An identity well above the highest one belongs to no row.
    EXPECT_EQ(source->find(identities.last() + 1000), -1);
    // the first row holding the value; 3, 3.0 and "3" all read "3"
    EXPECT_EQ(source->findKey(name, QStringLiteral("n7")), 7);
    // The number 523.0 becomes the same key text as the stored phone "523", which is the phone of
    // row 523.
    EXPECT_EQ(source->findKey(phone, keyText(QVariant(523.0))), 523);
    EXPECT_EQ(source->findKey(name, QStringLiteral("nobody")), -1);
}

TEST_P(RowSourceContract, VisitsRowsInOrderUntilTold) {
    int visited = 0;
    bool inOrder = true;
    // The visit ends at position 589, where ++visited gives 590 and the comparison turns false.
    // forEach still returns true, as being told to stop is not a failure.
    EXPECT_TRUE(source->forEach([&](int position, const DatasetRow& row) {
        inOrder = inOrder && position == visited && row.id == identities[position];
        return ++visited < kRows - 10;
    }));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(visited, kRows - 10);
}

TEST_P(RowSourceContract, AColumnReadForEveryRowIsHeldByEveryVisitedRow) {
    source->readColumn(phone);
    int held = 0;
    EXPECT_TRUE(source->forEach([&](int position, const DatasetRow& row) {
        // Looks in the visited row itself and not through source->value, so a value fetched only
        // on request would not count. Each match adds one.
        held += row.values.value(phone).toString() == QString::number(position);
        return true;
    }));
    EXPECT_EQ(held, kRows);
}

TEST_P(RowSourceContract, OnlyRowsHeldInMemoryCanBeEdited) {
    RowSnapshot* rows = source->snapshot();
    if (GetParam().holding == Holding::FetchedAsNeeded) {
        EXPECT_EQ(rows, nullptr);
        return;
    }
    ASSERT_NE(rows, nullptr);
    // Row 10 is completed before anything moves; its phone is checked again at the end, after an
    // insertion, a change and a removal.
    rows->completeRow(10);
    DatasetRow fresh;
    // Fields are addressed by column position, so the list needs an entry for every column even
    // though only the name is filled.
    fresh.values = QVariantList(columns.size());
    fresh.values[name] = QStringLiteral("new");
    rows->insert(10, fresh);
    EXPECT_EQ(source->count(), kRows + 1);
    EXPECT_EQ(source->findKey(name, QStringLiteral("new")), 10);
    EXPECT_EQ(source->findKey(name, QStringLiteral("n10")), 11);
    // Searches by name have already run at this point, so this also shows that an earlier search
    // leaves no stale answer behind once a value changes.
    rows->changeRow(11).values[name] = QStringLiteral("changed");
    EXPECT_EQ(source->findKey(name, QStringLiteral("n10")), 61); // row 60, one further down
    rows->remove(10);
    // Removing the inserted row moves the changed one back from 11 to 10, with its new name and
    // its old phone.
    EXPECT_EQ(source->value(10, name).toString(), QStringLiteral("changed"));
    EXPECT_EQ(source->value(10, phone).toString(), QStringLiteral("10"));
}
