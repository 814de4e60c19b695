/*
 * Holds datasets that read their rows or columns late to the answers of one that read everything
 * at opening. Two datasets over the same statement go through the same moves, searches, sorts and
 * edits, and their values are compared row by row. After a change through the late one, the other
 * is refreshed before the two are compared again. The last fixtures use a paged listing: its table
 * is dropped to see how a failed read is reported, and a second connection changes rows while the
 * listing stays open.
 */
#include "store/datamodule.h"
#include "support/pagedlisting.h"
#include "support/sqlrows.h"
#include "support/temphome.h"
#include "support/testserver.h"
#include "widgets/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Rows come from a join, with cf under the name a. The order is by cf's time column b and leaves
// rows with equal times open, which is where pages read one after another could repeat or miss a
// row.
const QString kListing =
    QStringLiteral("Select a.*,b.stuid,b.name,b.所在班级,b.per_id,b.性别 From cf a,student b "
                   "where a.c=b.per_card and 1=1 order by b desc");

// A snapshot and a fetched-as-needed dataset over the same statement, over enough swipes to
// span many pages: whatever a window does with one must give the same with the other.
class FetchedAsNeededTest : public ::testing::TestWithParam<Engine> {
protected:
    // The swipes use 45 card numbers, 100000 to 100044, but only the first 40 belong to students.
    // The join drops the rest, so of 3000 swipes roughly 2670 are listed.
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        // One transaction around all the inserts; with a commit for each of the 3040 rows the
        // preparation would be far slower.
        TransactionScope scope(dm.database());
        for (int s = 0; s < 40; ++s)
            test::execOrFail(dm.database(),
                             QStringLiteral("insert into student (stuid, name, per_card) values "
                                            "(?, ?, ?)"),
                             {QStringLiteral("S%1").arg(s), QStringLiteral("n%1").arg(s % 7),
                              QStringLiteral("%1").arg(100000 + s)});
        // A fixed seed gives the same swipes on each run, so a failing row can be looked at again.
        QRandomGenerator random(7);
        for (int i = 0; i < 3000; ++i) // equal times and missing terminals among them
            dm.database().exec(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, ?)"),
                               {QStringLiteral("2026-01-05 00:00:00"),
                                QStringLiteral("2026-01-05 08:%1:00")
                                    .arg(int(random.bounded(60)), 2, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(100000 + random.bounded(45)),
                                i % 5 ? QVariant(QStringLiteral("01")) : QVariant()});
        ASSERT_TRUE(scope.commit());
        // Both datasets get the same statement and declaration. The name a is given with the base
        // table because the statement knows cf by it, and the row identity has to be selected
        // under that name.
        for (Dataset* ds : {&snapshot, &fetched}) {
            ds->setStatement(kListing);
            ds->setBaseTable(QStringLiteral("cf"), QStringLiteral("a"));
            ds->setJoinedTables({QStringLiteral("student")});
            ds->setWritable(true);
        }
        // The one difference between the two. It is set before opening, since opening is when the
        // way of reading is put to use.
        fetched.setFetchMode(FetchMode::AsNeeded);
        ASSERT_TRUE(snapshot.open()) << snapshot.lastError().toStdString();
        ASSERT_TRUE(fetched.open()) << fetched.lastError().toStdString();
    }

    // Reads by row number and leaves the cursor alone, so a comparison in the middle of a case
    // does not disturb the position under test.
    static QStringList rowText(const Dataset& ds, int row) {
        QStringList values;
        for (int f = 0; f < ds.fields().size(); ++f)
            values << ds.displayText(row, f);
        return values;
    }

    // Asks for the rows from the top down, which a dataset fetched as needed can serve in a single
    // run through its statement.
    static QList<QStringList> allRows(const Dataset& ds) {
        QList<QStringList> rows;
        for (int row = 0; row < ds.recordCount(); ++row)
            rows << rowText(ds, row);
        return rows;
    }

    // The datasets hold the data module's database, so they are declared after it and destroyed
    // before it.
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
    Dataset snapshot{dm.database(), QStringLiteral("snapshot")};
    Dataset fetched{dm.database(), QStringLiteral("fetched")};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FetchedAsNeededTest, test::bothEngines(), test::engineName);

// Covers reading in order, reading in jumps, walking, bookmarks and searching in one case, so each
// part meets the pages the part before it left behind.
TEST_P(FetchedAsNeededTest, RowsCursorAndBookmarksAreTheSnapshots) {
    ASSERT_EQ(fetched.recordCount(), snapshot.recordCount());
    ASSERT_GT(fetched.recordCount(), 2000);
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would try to print thousands of rows
    // on a failure.
    EXPECT_TRUE(allRows(fetched) == allRows(snapshot)); // in order: one pass of the statement
    // jumps back and forth over more pages than are kept
    QRandomGenerator random(3);
    for (int i = 0; i < 200; ++i) {
        const int row = int(random.bounded(snapshot.recordCount()));
        ASSERT_EQ(rowText(fetched, row), rowText(snapshot, row)) << row;
    }
    // The last row is recordCount() - 1. One past it, a move fails and a value is simply empty;
    // neither is an error.
    EXPECT_FALSE(fetched.moveTo(fetched.recordCount()));
    EXPECT_EQ(fetched.valueAt(fetched.recordCount(), 0), QVariant());

    int walked = 0;
    for (fetched.first(); !fetched.eof(); fetched.next())
        ++walked;
    EXPECT_EQ(walked, snapshot.recordCount());
    ASSERT_TRUE(fetched.last() && snapshot.last());
    EXPECT_EQ(fetched.recNo(), snapshot.recNo());
    EXPECT_EQ(fetched.bookmark(), snapshot.bookmark());

    // The bookmark names the record and does not depend on how the rows were fetched, so both
    // datasets must give the same one for row 1777, and it must still lead there after a refresh.
    ASSERT_TRUE(fetched.moveTo(1777) && snapshot.moveTo(1777));
    const Dataset::Bookmark mark = fetched.bookmark();
    EXPECT_EQ(mark, snapshot.bookmark());
    ASSERT_TRUE(fetched.refresh());
    EXPECT_EQ(fetched.recNo(), 1777);
    fetched.first();
    ASSERT_TRUE(fetched.gotoBookmark(mark));
    EXPECT_EQ(fetched.recNo(), 1777);
    // No record has this bookmark, so the jump reports failure.
    EXPECT_FALSE(fetched.gotoBookmark(-5));

    // A card turns up in many swipes. The search has to stop at the same row in both datasets,
    // which need not be the row the card was taken from.
    const QString card = snapshot.valueAt(2500, QStringLiteral("c")).toString();
    ASSERT_TRUE(fetched.locate(QStringLiteral("c"), card) &&
                snapshot.locate(QStringLiteral("c"), card));
    EXPECT_EQ(fetched.recNo(), snapshot.recNo());
    const int name = fetched.fieldIndex(QStringLiteral("name"));
    // Six students are called n3 (3, 10, 17, 24, 31 and 38), so there are many matching rows and
    // both searches must pick the same one.
    EXPECT_EQ(fetched.findRow(name, QStringLiteral("n3")),
              snapshot.findRow(name, QStringLiteral("n3")));
    EXPECT_FALSE(fetched.locate(QStringLiteral("c"), QStringLiteral("nobody")));
}

// The terminal column has two states, "01" or missing, so nearly all rows are equal to many
// others. The two datasets can agree on the whole order only if equal rows keep the order they had
// before and missing values go to the same end.
TEST_P(FetchedAsNeededTest, SortingIsTheSnapshotsStableSortAndKeepsTheCurrentRecord) {
    ASSERT_TRUE(fetched.moveTo(1234) && snapshot.moveTo(1234));
    for (const QString& field : {QStringLiteral("d"), QStringLiteral("name")}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // The sorts are not undone between rounds: each one starts from the order the last one
            // left, in both datasets alike. The cursor must follow its record to the new row
            // number.
            fetched.sortBy(fetched.fieldIndex(field), order);
            snapshot.sortBy(snapshot.fieldIndex(field), order);
            ASSERT_TRUE(allRows(fetched) == allRows(snapshot)) << field.toStdString() << order;
            EXPECT_EQ(fetched.bookmark(), snapshot.bookmark());
            EXPECT_EQ(fetched.recNo(), snapshot.recNo());
        }
    }
    // until the next opening
    fetched.close();
    snapshot.close();
    // A sort does not outlive the opening; the first row is again the one the statement puts
    // first.
    ASSERT_TRUE(fetched.open() && snapshot.open());
    EXPECT_EQ(rowText(fetched, 0), rowText(snapshot, 0));
}

// The changes must show through the late-reading dataset without a refresh, in rows whose pages
// may have been read before.
TEST_P(FetchedAsNeededTest, ChangesThroughTheDatasetShowAtOnceAndReachTheFile) {
    const int count = fetched.recordCount();
    ASSERT_TRUE(fetched.moveTo(700));
    ASSERT_TRUE(fetched.edit()) << fetched.lastError().toStdString();
    ASSERT_TRUE(fetched.setValue(QStringLiteral("d"), QStringLiteral("09")));
    ASSERT_TRUE(fetched.post()) << fetched.lastError().toStdString();
    // Row 12 lies above the edited row 700, so deleting it moves the edited record up to row 699,
    // where it is checked below.
    ASSERT_TRUE(fetched.moveTo(12));
    ASSERT_TRUE(fetched.deleteRecord()) << fetched.lastError().toStdString();
    ASSERT_TRUE(fetched.append());
    ASSERT_TRUE(fetched.setValue(QStringLiteral("c"), QStringLiteral("100001")));
    // A cancelled append puts the cursor back on row 12, where it stood before, and leaves the
    // count at one less than at the start.
    fetched.cancel();
    EXPECT_EQ(fetched.recNo(), 12);
    EXPECT_EQ(fetched.recordCount(), count - 1);
    EXPECT_EQ(fetched.valueAt(699, QStringLiteral("d")).toString(), QStringLiteral("09"));
    // The snapshot still shows the table as it was at its own opening, so it has to read again
    // before it can serve as the measure.
    ASSERT_TRUE(snapshot.refresh());
    EXPECT_TRUE(allRows(fetched) == allRows(snapshot));
}

// The dataset is closed and opened again under the tester, so the model has to announce both
// changes correctly. The last row is then asked for first, far from the rows read at opening.
TEST_P(FetchedAsNeededTest, AModelOverTheDatasetShowsEveryRow) {
    DatasetModel model(&fetched, {{QStringLiteral("name"), QStringLiteral("姓名")},
                                  {QStringLiteral("b"), QStringLiteral("刷卡时间")}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fetched.close();
    ASSERT_TRUE(fetched.open());
    ASSERT_EQ(model.rowCount(), snapshot.recordCount());
    const int last = model.rowCount() - 1;
    EXPECT_EQ(model.index(last, 1).data().toString(),
              snapshot.displayText(last, snapshot.fieldIndex("b")));
}

// SQLite refuses to drop a table while a statement on the same connection is still reading. A
// listing that has stopped half way must therefore not stand in the way, and must carry on
// afterwards at the right row.
TEST_P(FetchedAsNeededTest, AReadingDatasetLetsTheConnectionDropATable) {
    ASSERT_TRUE(dm.database().exec(QStringLiteral("create table scratch (x integer)")).ok);
    ASSERT_FALSE(fetched.displayText(300, 0).isEmpty()); // its statement reads on
    const SqlResult dropped = dm.database().exec(QStringLiteral("drop table scratch"));
    EXPECT_TRUE(dropped.ok) << dropped.error.toStdString();
    EXPECT_EQ(rowText(fetched, 301), rowText(snapshot, 301));
}

// An opening that fails leaves nothing half done: the dataset is inactive, has no rows and holds
// the engine's error.
TEST_P(FetchedAsNeededTest, AFailingStatementLeavesTheDatasetClosed) {
    fetched.close();
    fetched.setStatement(QStringLiteral("select * from nowhere"));
    EXPECT_FALSE(fetched.open());
    EXPECT_FALSE(fetched.isActive());
    EXPECT_FALSE(fetched.lastError().isEmpty());
    EXPECT_EQ(fetched.recordCount(), 0);
}

namespace {

// Students read whole, and read with only two columns at opening: every value a window, a
// lookup, a search or a report asks for must be the same.
class ColumnsReadLaterTest : public ::testing::TestWithParam<Engine> {
protected:
    // The 300 students mix repeated values, missing dates and missing pictures. The number is
    // padded to three digits, so row 5 is S005 and the order as text is also the order as numbers.
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        TransactionScope scope(dm.database());
        for (int s = 0; s < 300; ++s)
            test::execOrFail(
                dm.database(),
                QStringLiteral("insert into student (stuid, name, 性别, birth, 父亲年龄, 老师评语, "
                               "pic, per_id) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0')),
                 QStringLiteral("n%1").arg(s % 11),
                 s % 3 ? QStringLiteral("男") : QStringLiteral("女"),
                 s % 4 ? QVariant(QStringLiteral("2020-03-%1 00:00:00")
                                      .arg(1 + s % 28, 2, 10, QLatin1Char('0')))
                       : QVariant(),
                 30 + s % 9, QStringLiteral("评语%1").arg(s % 5),
                 s % 2 ? QVariant(QByteArray(50, char(s))) : QVariant(),
                 QStringLiteral("P%1").arg(s % 7)});
        ASSERT_TRUE(scope.commit());
        for (Dataset* ds : {&whole, &later}) {
            ds->setStatement(QStringLiteral("select * from student"));
            ds->setBaseTable(QStringLiteral("student"));
            ds->setWritable(true);
        }
        // Only these two columns are read at opening. The other fields exist from the start, but
        // their values are read when somebody asks for them.
        later.setFetchMode(FetchMode::ColumnsAtOpening,
                           {QStringLiteral("stuid"), QStringLiteral("name")});
        ASSERT_TRUE(whole.open()) << whole.lastError().toStdString();
        ASSERT_TRUE(later.open()) << later.lastError().toStdString();
    }

    // Takes the rows as a list, so the same comparison serves for jumps and for a pass from the
    // top. It compares the values themselves and not their display text, which would show a
    // picture merely as "(BLOB)".
    static QList<QVariantList> allValues(const Dataset& ds, const QList<int>& rows) {
        QList<QVariantList> values;
        for (int row : rows) {
            QVariantList one;
            for (int f = 0; f < ds.fields().size(); ++f)
                one << ds.valueAt(row, f);
            values << one;
        }
        return values;
    }

    static QList<int> rowsInOrder(const Dataset& ds) {
        QList<int> rows;
        for (int row = 0; row < ds.recordCount(); ++row)
            rows << row;
        return rows;
    }

    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
    Dataset whole{dm.database(), QStringLiteral("whole")};
    Dataset later{dm.database(), QStringLiteral("later")};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ColumnsReadLaterTest, test::bothEngines(), test::engineName);

// Which rows are asked for first decides what is read together, and that must not change a single
// value.
TEST_P(ColumnsReadLaterTest, ValuesAreTheWholeReadsInAnyOrderOfAsking) {
    ASSERT_EQ(later.fields().size(), whole.fields().size());
    // first rows far down (read with the rows after them), then every row from the top
    const QList<int> jumps{250, 7, 299, 64, 63};
    EXPECT_EQ(allValues(later, jumps), allValues(whole, jumps));
    EXPECT_EQ(allValues(later, rowsInOrder(whole)), allValues(whole, rowsInOrder(whole)));
    // Row 1 is an odd one, and odd rows have a picture; even rows have none and could not show
    // this text.
    EXPECT_EQ(later.displayText(1, later.fieldIndex(QStringLiteral("pic"))),
              QStringLiteral("(BLOB)"));

    // a detail following a left-out column of its master
    Dataset detail{dm.database(), QStringLiteral("detail")};
    detail.setTable(QStringLiteral("award"));
    // The link goes through per_id, which is not read at opening. When the master moves, it has to
    // fetch that value before the detail can be matched.
    detail.setMaster(&later, QStringLiteral("per_id"), QStringLiteral("id"));
    test::execOrFail(dm.database(),
                     QStringLiteral("insert into award (id, reason) values ('P5', 'x')"));
    ASSERT_TRUE(detail.open());
    ASSERT_TRUE(later.moveTo(5)); // per_id P5
    EXPECT_EQ(detail.recordCount(), 1);
}

// A search or a sort needs the column's value in all the rows it compares, so a left-out column
// has to be read for rows that nobody has looked at yet.
TEST_P(ColumnsReadLaterTest, SearchingSortingAndLookingUpByALeftOutColumnMatchTheWholeRead) {
    const int father = later.fieldIndex(QStringLiteral("父亲年龄"));
    // The ages are 30 + s % 9, so 35 first occurs in row 5.
    EXPECT_EQ(later.findRow(father, 35), whole.findRow(father, 35));
    ASSERT_TRUE(later.locate(QStringLiteral("老师评语"), QStringLiteral("评语3")) &&
                whole.locate(QStringLiteral("老师评语"), QStringLiteral("评语3")));
    EXPECT_EQ(later.recNo(), whole.recNo());
    // One column left out at opening and one read at opening. Both hold many equal values, and
    // birth also has missing ones, so the order among equals is compared too.
    for (const QString& field : {QStringLiteral("birth"), QStringLiteral("name")}) {
        later.sortBy(later.fieldIndex(field), Qt::DescendingOrder);
        whole.sortBy(whole.fieldIndex(field), Qt::DescendingOrder);
        ASSERT_EQ(allValues(later, rowsInOrder(whole)), allValues(whole, rowsInOrder(whole)))
            << field.toStdString();
        EXPECT_EQ(later.bookmark(), whole.bookmark());
    }

    // a search's statement with a bound value leaves out the same columns
    for (Dataset* ds : {&whole, &later}) {
        ds->close();
        ds->setStatement(QStringLiteral("select * from student where name like ?"));
        // The pattern matches the names n1 and n10, 28 and 27 students, so 55 rows. The values
        // read later have to belong to these rows and not to the same row numbers of the whole
        // table.
        ds->setParameters({QStringLiteral("%n1%")});
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    }
    ASSERT_GT(later.recordCount(), 20);
    EXPECT_EQ(allValues(later, rowsInOrder(whole)), allValues(whole, rowsInOrder(whole)));
}

// An edit may touch a column whose value has not been read yet. Cancelling still has to show the
// stored value afterwards, not the typed one and not an empty one.
TEST_P(ColumnsReadLaterTest, EditingALeftOutColumnStoresItAndCancellingRestoresIt) {
    ASSERT_TRUE(later.moveTo(120));
    ASSERT_TRUE(later.edit());
    ASSERT_TRUE(later.setValue(QStringLiteral("老师评语"), QStringLiteral("改过")));
    later.cancel();
    EXPECT_EQ(later.value(QStringLiteral("老师评语")),
              whole.valueAt(120, QStringLiteral("老师评语")));

    ASSERT_TRUE(later.edit());
    // Row 120 starts with 30 + 120 % 9 = 33, so 41 can only come from this edit.
    ASSERT_TRUE(later.setValue(QStringLiteral("父亲年龄"), 41));
    ASSERT_TRUE(later.post()) << later.lastError().toStdString();
    // The whole read is brought up to date first; after that the two must agree in the other rows
    // and columns as well.
    ASSERT_TRUE(whole.refresh());
    EXPECT_EQ(allValues(later, rowsInOrder(whole)), allValues(whole, rowsInOrder(whole)));
    EXPECT_EQ(whole.valueAt(120, QStringLiteral("父亲年龄")), 41);
}

// The listing keeps the place of the deleted row, so the rows below do not move up. What was read
// at opening is still shown, the rest comes out empty, and row 201 gets its own values and not
// those of a neighbour.
TEST_P(ColumnsReadLaterTest, ARowDeletedElsewhereBeforeItsValuesAreReadShowsThemEmpty) {
    const QVariant id = whole.valueAt(200, QStringLiteral("stuid"));
    ASSERT_TRUE(dm.database().exec(QStringLiteral("delete from student where stuid = ?"), {id}).ok);
    EXPECT_EQ(later.valueAt(200, QStringLiteral("stuid")), id); // read at opening
    EXPECT_EQ(later.valueAt(200, QStringLiteral("老师评语")), QVariant());
    EXPECT_EQ(later.valueAt(201, QStringLiteral("老师评语")),
              whole.valueAt(201, QStringLiteral("老师评语")));
}

namespace {

// Adds nothing to the shared paged fixture; it gives these cases a suite name of their own, which
// the instantiation below needs.
class UnreadablePagesTest : public test::PagedListingTest {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, UnreadablePagesTest, test::bothEngines(), test::engineName);

// Row r of this listing shows card 100000 + r, so an expected text can be worked out from the row
// number.
TEST_P(UnreadablePagesTest, APageThatCannotBeReadIsAnErrorUntilTheListingIsReadAgain) {
    const int card = listing.fieldIndex(QStringLiteral("c"));
    ASSERT_EQ(listing.displayText(10, card), QStringLiteral("100010"));
    // From here on, a page that was not read before can no longer be had.
    dropTable();
    EXPECT_EQ(listing.displayText(10, card), QStringLiteral("100010")); // a page still kept
    EXPECT_TRUE(listing.readFailure().isEmpty());

    // Row 900 is not on a page already read. Its text is empty, as a missing value would be, so
    // readFailure() is what tells a failed read from an empty field.
    EXPECT_TRUE(listing.displayText(900, card).isEmpty());
    const QString failure = listing.readFailure();
    EXPECT_TRUE(failure.contains(QStringLiteral("cf"))) << failure.toStdString();
    EXPECT_EQ(listing.lastError(), failure);
    EXPECT_EQ(listing.recordCount(), kRows);
    // rows that were not read are not taken for the listing's rows: no edit over them
    EXPECT_FALSE(listing.edit());
    EXPECT_EQ(listing.lastError(), failure);
    EXPECT_FALSE(listing.locate(QStringLiteral("c"), QStringLiteral("100900")));
    EXPECT_EQ(listing.readFailure(), failure);
}

TEST_P(UnreadablePagesTest, ACountThatCannotBeReadIsAnErrorAndKeepsTheRowsRead) {
    // rows without identities are counted when the count is first wanted
    listing.close();
    // Grouped rows do not stand for single rows of a table, so the base table is taken away before
    // the new statement is set.
    listing.setBaseTable({});
    listing.setStatement(
        QStringLiteral("select c, count(*) as swipes from cf group by c order by c"));
    ASSERT_TRUE(listing.open());
    dropTable();
    // The statement has a group for each of the 1000 cards, but the count was not asked for before
    // the table went. The dataset then counts the rows it has, and the failure tells the caller
    // that 256 is not the full number.
    EXPECT_EQ(listing.recordCount(), 256); // the first page, read at opening
    EXPECT_FALSE(listing.readFailure().isEmpty());
    EXPECT_EQ(listing.lastError(), listing.readFailure());
}

namespace {

// A second seat changes the swipes while the listing is walked.
class HoldingStillTest : public test::PagedListingTest {
protected:
    // Opens a connection of its own for one statement and closes it on return. It returns nothing
    // because the ASSERT macros need that; a failure here ends this helper but not the test that
    // called it.
    void otherSeat(const QString& statement) {
        Database other;
        ASSERT_TRUE(other.open(home.target(), QStringLiteral("other seat")));
        const SqlResult result = other.exec(statement);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    // Asks the table itself, not the listing. The condition is pasted into the statement as it
    // stands, so it must be a complete SQL condition.
    QStringList storedCards(const QString& where) {
        QStringList cards;
        const SqlResult result =
            dm.database().exec(QStringLiteral("select c from cf where ") + where);
        for (const QVariantList& row : result.rows)
            cards << row.value(0).toString();
        return cards;
    }
    // Looked up at each call, so it stays right after a case has opened the listing with another
    // statement.
    int card() const { return listing.fieldIndex(QStringLiteral("c")); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, HoldingStillTest, test::bothEngines(), test::engineName);

// A listing that fetched its pages by position would shift as soon as rows are added in front.
// Here each row number must keep the record it had at opening.
TEST_P(HoldingStillTest, EveryPageShowsTheRowsOfTheOpeningOnceEach) {
    // a jump: the places of every row are known from here on
    ASSERT_EQ(listing.displayText(kRows - 1, card()), QStringLiteral("100999"));
    // swipes earlier than all the listed ones, and one listed swipe removed
    otherSeat(QStringLiteral("insert into cf (a, b, c, d) select a, '2026-01-05 07:00:00', "
                             "'9' || c, d from cf where c < '100300'"));
    otherSeat(QStringLiteral("delete from cf where c = '100600'"));

    EXPECT_EQ(listing.recordCount(), kRows);
    for (int row = 0; row < kRows; ++row) {
        SCOPED_TRACE(row);
        // Row 600 held the removed card 100600 and now shows empty. Its place is kept: row 601
        // still shows 100601.
        const QString expected = row == 600 ? QString() : QString::number(100000 + row);
        ASSERT_EQ(listing.displayText(row, card()), expected);
    }
}

TEST_P(HoldingStillTest, StoresAndDeletionsFindTheirRowByIdentity) {
    ASSERT_TRUE(listing.moveTo(700));
    ASSERT_EQ(listing.text(QStringLiteral("c")), QStringLiteral("100700"));
    // With 300 earlier rows added, position 700 in a fresh reading would hold card 100400. A store
    // by position would change that one.
    otherSeat(QStringLiteral("insert into cf (a, b, c, d) select a, '2026-01-05 07:00:00', "
                             "'9' || c, d from cf where c < '100300'"));

    ASSERT_TRUE(listing.edit()) << listing.lastError().toStdString();
    ASSERT_TRUE(listing.setValue(QStringLiteral("d"), QStringLiteral("09")));
    ASSERT_TRUE(listing.post()) << listing.lastError().toStdString();
    EXPECT_EQ(storedCards(QStringLiteral("d = '09'")), QStringList{QStringLiteral("100700")});

    // The deletion is also made after the others' rows were added, and must take card 100701
    // alone.
    ASSERT_TRUE(listing.moveTo(701));
    ASSERT_TRUE(listing.deleteRecord()) << listing.lastError().toStdString();
    EXPECT_TRUE(storedCards(QStringLiteral("c = '100701'")).isEmpty());
    // The table held 1000 swipes, got 300 from the other seat and lost one here, which makes 1299.
    EXPECT_EQ(storedCards(QStringLiteral("1 = 1")).size(), kRows + 300 - 1);
    // A deletion through the listing itself closes the gap, unlike one made elsewhere: the next
    // card moves up to row 701.
    EXPECT_EQ(listing.displayText(701, card()), QStringLiteral("100702"));
}

// The 200 rows fit into the first page of 256, so the listing has had no reason to read on before
// the edit, and the row must still be found by its identity.
TEST_P(HoldingStillTest, AStoreThroughAListingOfOnePageFindsItsRowAfterOthersAddedRows) {
    listing.close();
    listing.setStatement(QStringLiteral("select * from cf where c < '100200' order by b"));
    ASSERT_TRUE(listing.open());
    ASSERT_TRUE(listing.moveTo(100));
    ASSERT_EQ(listing.text(QStringLiteral("c")), QStringLiteral("100100"));
    // The added cards begin with 0, so as text they are below '100200' and meet the listing's
    // condition, and their time puts them first. Read afresh, row 100 would now be card 100050.
    otherSeat(QStringLiteral("insert into cf (a, b, c, d) select a, '2026-01-05 07:00:00', "
                             "'0' || c, d from cf where c < '100050'"));

    ASSERT_TRUE(listing.edit()) << listing.lastError().toStdString();
    // Starting the edit must not swap the record under the user for the one that now stands at the
    // same position.
    EXPECT_EQ(listing.text(QStringLiteral("c")), QStringLiteral("100100"));
    ASSERT_TRUE(listing.setValue(QStringLiteral("d"), QStringLiteral("09")));
    ASSERT_TRUE(listing.post()) << listing.lastError().toStdString();
    // One card in the answer proves two things: the intended row was changed, and no other row
    // was.
    EXPECT_EQ(storedCards(QStringLiteral("d = '09'")), QStringList{QStringLiteral("100100")});
}
