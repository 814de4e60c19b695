/*
 * Checks on a real database that names sort the same way everywhere: in statements run directly,
 * in datasets sorted after opening, in listings fetched as needed, and in compareTexts. The
 * fixture connects to the engine given as test parameter and fills the address table with ten
 * names in mixed order. The tests read them back and compare with kNamesInOrder, or with its
 * reverse for descending order. Two more tests look at case-insensitive search and at the
 * collation of the server's columns.
 */
#include "store/datamodule.h"
#include "store/dataset.h"
#include "store/sqldialect.h"
#include "store/textorder.h"
#include "support/temphome.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace zlv;

namespace {

// The order a Chinese office's spreadsheets give: empty first, Chinese by pinyin before Latin
// letters, letter case and accents deciding only between otherwise equal names.
const QStringList kNamesInOrder = {QStringLiteral("(null)"), QString(),
                                   QStringLiteral("阿姨"),   QStringLiteral("李四"),
                                   QStringLiteral("张三"),   QStringLiteral("a3"),
                                   QStringLiteral("änne"),   QStringLiteral("ÄNNE"),
                                   QStringLiteral("B1"),     QStringLiteral("b2")};

// Takes its list by value, so kNamesInOrder itself stays as it is.
QStringList reversed(QStringList names) {
    std::reverse(names.begin(), names.end());
    return names;
}

// A null would turn into an empty string by toString() alone, and the tests could not tell it from
// the empty name.
QString shown(const QVariant& name) {
    return name.isNull() ? QStringLiteral("(null)") : name.toString();
}

// Names stored in no particular order, on either engine.
class TextOrderTest : public ::testing::TestWithParam<Engine> {
protected:
    // The engine is prepared before the connection is opened. The rows go in through dm itself, so
    // a failed insert stops the test with the database's own message.
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        for (const QString& name :
             {QStringLiteral("B1"), QStringLiteral("张三"), QStringLiteral("a3"),
              QStringLiteral("ÄNNE"), QStringLiteral("(null)"), QStringLiteral("李四"),
              QStringLiteral("b2"), QString(""), QStringLiteral("änne"), QStringLiteral("阿姨")}) {
            // The marker "(null)" is stored as a real null of string type, while QString("") is
            // stored as an empty text. Both must exist, since the expected order puts null before
            // empty.
            const QVariant value =
                name == u"(null)" ? QVariant(QMetaType::fromType<QString>()) : QVariant(name);
            const SqlResult added = dm.database().exec(
                QStringLiteral("insert into address (name) values (?)"), {value});
            ASSERT_TRUE(added.ok) << added.error.toStdString();
        }
    }

    QStringList namesOf(Dataset& ds) {
        QStringList names;
        const int field = ds.fieldIndex(QStringLiteral("name"));
        // recordCount() is asked again on each pass, so the loop also reaches the end if the count
        // grows while rows are being fetched.
        for (int row = 0; row < ds.recordCount(); ++row)
            names << shown(ds.valueAt(row, field));
        return names;
    }

    // home must be declared before dm: dm is built from home.folder(), and members are destroyed
    // in reverse order, so dm goes while home still exists.
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
};

} // namespace

// Runs every TextOrderTest case once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, TextOrderTest, test::bothEngines(), test::engineName);

TEST_P(TextOrderTest, StatementsOrderNamesByPinyin) {
    // Descending order must be the exact mirror, so null comes last and ÄNNE before änne.
    for (const auto& [direction, expected] :
         {std::pair{QStringLiteral("asc"), kNamesInOrder},
          std::pair{QStringLiteral("desc"), reversed(kNamesInOrder)}}) {
        SCOPED_TRACE(direction.toStdString());
        const SqlResult read = dm.database().exec(
            QStringLiteral("select name from address order by name ") + direction);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        QStringList names;
        for (const QVariantList& row : read.rows)
            names << shown(row.value(0));
        EXPECT_EQ(names, expected) << direction.toStdString();
    }
}

TEST_P(TextOrderTest, DatasetsSortNamesAsStatementsOrderThem) {
    // Both fetch modes have to give the order that statements give.
    for (const bool fetchedAsNeeded : {false, true}) {
        Dataset ds(dm.database(), QStringLiteral("addresses"));
        ds.setStatement(QStringLiteral("select * from address"));
        ds.setBaseTable(QStringLiteral("address"));
        ds.setFetchMode(fetchedAsNeeded ? FetchMode::AsNeeded : FetchMode::AllAtOpening);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
        const int name = ds.fieldIndex(QStringLiteral("name"));
        // The column is found by name after opening, since "select *" leaves its position to the
        // table.
        ds.sortBy(name, Qt::AscendingOrder);
        EXPECT_EQ(namesOf(ds), kNamesInOrder) << fetchedAsNeeded;
        // Sorts the same open dataset again, so the earlier order must be replaced completely.
        ds.sortBy(name, Qt::DescendingOrder);
        EXPECT_EQ(namesOf(ds), reversed(kNamesInOrder)) << fetchedAsNeeded;
    }
}

TEST_P(TextOrderTest, FetchedListingsOrderedByNameFollowPinyin) {
    Dataset listing(dm.database(), QStringLiteral("listing"));
    listing.setStatement(QStringLiteral("select * from address order by name"));
    listing.setBaseTable(QStringLiteral("address"));
    listing.setFetchMode(FetchMode::AsNeeded);
    ASSERT_TRUE(listing.open()) << listing.lastError().toStdString();
    // sortBy is not called here: the order comes from the listing's own statement and must survive
    // fetching in parts.
    EXPECT_EQ(namesOf(listing), kNamesInOrder);
}

TEST_P(TextOrderTest, LetterCaseIsFoldedInEveryScript) {
    const struct {
        const char* sought;
        // änne and ÄNNE find each other, hence 2, but ANNE finds nothing because the accent still
        // counts. b1 finds only B1, not b2.
        int found;
    } cases[] = {{"änne", 2}, {"ÄNNE", 2}, {"ANNE", 0}, {"b1", 1}, {"李四", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sought);
        // equalsIgnoringCase writes the condition with one parameter, which takes the sought text.
        const SqlResult read =
            dm.database().exec(QStringLiteral("select count(*) from address where ") +
                                   equalsIgnoringCase(QStringLiteral("name")),
                               {QString::fromUtf8(c.sought)});
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.rows.value(0).value(0).toInt(), c.found) << c.sought;
    }
}

TEST(TextOrder, EqualOnlyForTheSameText) {
    EXPECT_EQ(compareTexts(u"änne", u"änne"), 0);
    // one letter written as two code points (a and a combining diaeresis) collates alike
    const QString decomposed = QStringLiteral("a\u0308nne");
    EXPECT_NE(compareTexts(u"änne", decomposed), 0);
    // Swapping the arguments must flip the sign, or a sort using this comparison could contradict
    // itself.
    EXPECT_EQ(compareTexts(u"änne", decomposed), -compareTexts(decomposed, u"änne"));
    EXPECT_LT(compareTexts(u"", u"阿姨"), 0);
    // By pinyin this is "a" before "zhang".
    EXPECT_LT(compareTexts(u"阿姨", u"张三"), 0);
}

// whatever order the server database was made with
TEST_P(TextOrderTest, ServerTextColumnsCarryTheOrder) {
    if (GetParam() != Engine::PostgreSql)
        GTEST_SKIP() << "the file names its collation in each statement";
    const SqlResult read = dm.database().exec(
        QStringLiteral("select column_name, collation_name from information_schema.columns where "
                       "table_name = 'address' and column_name in ('name', 'birth', 'remark') "
                       "order by column_name"));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // Must stop the test on a wrong count, because the rows are indexed directly below. Sorting by
    // column_name fixes their places: birth, name, remark.
    ASSERT_EQ(read.rows.size(), 3);
    EXPECT_TRUE(read.rows[0].value(1).isNull()); // birth: a date
    // PostgreSQL reports null for a column that merely uses the database's default collation, so a
    // name here proves that the column declares its own.
    EXPECT_EQ(read.rows[1].value(1).toString(), QString::fromLatin1(kServerTextCollation));
    EXPECT_EQ(read.rows[2].value(1).toString(), QString::fromLatin1(kServerTextCollation));
}
