/*
 * Checks the SQL that buildQuerySearch makes by running it: tables of cases pair filled boxes,
 * match mode and date range with the keys that must be found. For each case inputFor puts the
 * texts into the page's box order, openSearch sets statement and values on the page's shared
 * dataset, and column reads the keys back for comparison. Separate tests cover the result line and
 * an amount that is no number.
 */
#include "query/querysearch.h"
#include "queryfixture.h"
#include "support/sqlrows.h"

using namespace zlv;
using namespace zlv::test;

namespace {

// Searches that hold alike on the file and on a server database.
using QuerySearchOnEnginesTest = QueryFixtureOnEngines;
// Only the file's number columns can hold a text.
using QuerySearchFileTest = QueryFixture;

// The label must equal the page's own, trailing blanks included; inputFor passes over one that
// matches none, and the search then runs without that text.
struct Box {
    const char* label;
    QString text;
};

// page is a reference, so the setup must outlive the case. rangeColumn picks the date column, for
// students 0 the birth date and 1 the entry date. found lists the keys in text order, as column
// returns them.
struct Case {
    const QueryPageSetup& page;
    QList<Box> boxes;
    bool exact = false;
    std::optional<QDate> from = {};
    std::optional<QDate> to = {};
    int rangeColumn = 0;
    QStringList found = {};
};

// Compares addresses, not contents, which works as long as each page function returns the same
// object on every call.
QString key(const QueryPageSetup& page) {
    if (&page == &studentQueryPage())
        return QStringLiteral("stuid");
    if (&page == &staffQueryPage())
        return QStringLiteral("teachid");
    return QStringLiteral("remark"); // the fees name themselves in their remark
}

// Gives one text per box in page order, empty where the case names none, so positions in texts
// match those in the setup.
QueryInput inputFor(const Case& c) {
    QueryInput input;
    for (const CriteriaBox& box : c.page.boxes) {
        QString text;
        for (const Box& filled : c.boxes)
            if (box.label == QString::fromUtf8(filled.label))
                text = filled.text;
        input.texts << text;
    }
    input.exactMatch = c.exact;
    input.from = c.from;
    input.to = c.to;
    input.rangeColumn = c.rangeColumn;
    return input;
}

// A case as a failure names it: its row, the filled boxes, exact matching and the range.
std::string describe(int row, const Case& c) {
    QStringList parts{QStringLiteral("case %1").arg(row)};
    for (const Box& box : c.boxes)
        parts << QString::fromUtf8(box.label).trimmed() + u'=' + box.text;
    if (c.exact)
        parts << QStringLiteral("exact");
    // An absent date prints as nothing, because an invalid QDate gives an empty string: a range
    // with just a start reads "range 0 from 2020-03-01 to ".
    if (c.from || c.to)
        parts << QStringLiteral("range %1 from %2 to %3")
                     .arg(c.rangeColumn)
                     .arg(c.from.value_or(QDate()).toString(Qt::ISODate),
                          c.to.value_or(QDate()).toString(Qt::ISODate));
    return parts.join(QStringLiteral(", ")).toStdString();
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// Opens the page's dataset on the search; the engine's message when it fails.
QString openSearch(DataModule& dm, const QueryPageSetup& page, const QueryStatement& query) {
    Dataset* ds = page.dataset(dm);
    ds->close();
    ds->setStatement(query.statement);
    ds->setParameters(query.values);
    return ds->open() ? QString() : ds->lastError();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, QuerySearchOnEnginesTest, bothEngines(), engineName);

TEST_P(QuerySearchOnEnginesTest, FindsTheRowsTheFilledBoxesDescribe) {
    const QueryPageSetup& students = studentQueryPage();
    const QueryPageSetup& staff = staffQueryPage();
    const QueryPageSetup& fees = feeQueryPage();
    const QDate d(2020, 3, 1);
    // An exact " 05 " finds nothing because its blanks are compared too, while the partial search
    // drops them and finds three. The payment range 2 to 30 March leaves out F1 on the 1st and F3
    // on the 31st. With range column 1, 1 September 2023 fits student 05 but not 105, who came a
    // day later.
    const QList<Case> cases{
        // the number as typed for an exact match, anywhere in the column otherwise
        {students, {{"学号    ", "05"}}, false, {}, {}, 0, list({"05", "0501", "105"})},
        {students, {{"学号    ", "05"}}, true, {}, {}, 0, list({"05"})},
        {students, {{"学号    ", " 05 "}}, true, {}, {}, 0, {}},
        {students, {{"学号    ", " 05 "}}, false, {}, {}, 0, list({"05", "0501", "105"})},
        // blanks only: every row whose column has a value
        {students, {{"性别    ", "   "}}, false, {}, {}, 0, list({"05", "0501", "105"})},
        {students, {{"性别    ", "女"}, {"班级  ", "大一"}}, false, {}, {}, 0, list({"0501"})},
        // wildcards, quotes, backslashes and characters beyond the BMP match literally
        {students, {{"姓名    ", "'Neil 50%_\\ 𠀀"}}, false, {}, {}, 0, list({"0501"})},
        {students, {{"姓名    ", "%"}}, false, {}, {}, 0, list({"0501"})},
        {students, {{"姓名    ", "_"}}, false, {}, {}, 0, list({"0501"})},
        {students, {{"姓名    ", "𠀀"}}, false, {}, {}, 0, list({"0501"})},
        {students, {{"姓名    ", QString(5000, u'王')}}, false, {}, {}, 0, {}},
        // a range needs both dates and includes both days
        {students, {}, false, d, {}, 0, list({"05", "0501", "105", "9"})},
        {students, {}, false, {}, d, 0, list({"05", "0501", "105", "9"})},
        {students, {}, false, d, QDate(2020, 3, 31), 0, list({"05", "105"})},
        {students, {}, false, QDate(2023, 9, 1), QDate(2023, 9, 1), 1, list({"05"})},
        {staff, {{"学历        ", "本科"}}, true, {}, {}, 0, list({"T1"})},
        {staff, {{"姓名    ", "老师"}}, false, {}, {}, 0, list({"T1", "T2"})},
        {staff, {}, false, QDate(1985, 1, 2), QDate(1985, 1, 2), 0, list({"T2"})},
        {staff, {}, false, QDate(2015, 8, 1), QDate(2015, 8, 1), 1, list({"T1"})},
        // payment dates at both ends
        {fees, {}, false, QDate(2024, 3, 1), QDate(2024, 3, 31), 0, list({"F1", "F2", "F3"})},
        {fees, {}, false, QDate(2024, 3, 2), QDate(2024, 3, 30), 0, list({"F2"})},
        {fees, {}, false, QDate(2024, 3, 1), QDate(2024, 3, 15), 0, list({"F1", "F2"})},
        {fees, {{"收费人      ", "2"}}, true, {}, {}, 0, list({"F2"})},
        {fees, {{"收费人      ", "1"}}, false, {}, {}, 0, list({"F1", "F3"})},
        {fees, {{"姓名    ", "小"}}, false, {}, {}, 0, list({"F1", "F2"})},
        {fees, {{"班级  ", "大一"}}, false, {}, {}, 0, list({"F1", "F3"})},
        {fees, {{"学号    ", "05"}}, true, {}, {}, 0, list({"F1"})},
        {fees, {{"学费", "1000"}}, true, {}, {}, 0, list({"F1", "F2"})},
        // an amount of 0 adds no condition
        {fees, {{"学费", "0"}, {"交费总计", "0"}}, true, {}, {}, 0, list({"F1", "F2", "F3"})},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        SCOPED_TRACE(describe(i, c));
        const QueryStatement query = buildQuerySearch(c.page, inputFor(c));
        const QString error = openSearch(dm, c.page, query);
        // A search that fails to open ends the test, as there is nothing to read; a wrong result
        // marks its case and the loop goes on.
        ASSERT_TRUE(error.isEmpty()) << i << ": " << error.toStdString();
        EXPECT_EQ(column(*c.page.dataset(dm), key(c.page)), c.found) << "case " << i;
        for (const Box& box : c.boxes) {
            // Texts of one or two characters, such as % or 05, could stand in the SQL by chance,
            // so just longer ones like 1000 are checked. The size counts UTF-16 units, so a single
            // character beyond the BMP counts 2 and is passed over.
            if (box.text.trimmed().size() > 2) { // every typed value is bound
                EXPECT_FALSE(query.statement.contains(box.text)) << "case " << i;
            }
        }
    }
}

TEST_P(QuerySearchOnEnginesTest, FindsFeesByTheirTotal) {
    const QueryPageSetup& fees = feeQueryPage();
    // F3 has no amounts and would be the sole match for a total of 0, so finding all three fees
    // shows that 0 sets no condition.
    const QList<Case> cases{
        // the total as the fee window computes it, an empty amount counting 0
        {fees, {{"交费总计", "1200"}}, false, {}, {}, 0, list({"F1"})},
        {fees, {{"交费总计", "1250"}}, true, {}, {}, 0, list({"F2"})},
        {fees, {{"交费总计", "0"}}, true, {}, {}, 0, list({"F1", "F2", "F3"})},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        SCOPED_TRACE(describe(i, c));
        const QString error = openSearch(dm, fees, buildQuerySearch(fees, inputFor(c)));
        ASSERT_TRUE(error.isEmpty()) << i << ": " << error.toStdString();
        EXPECT_EQ(column(*dm.students.feeList, key(fees)), c.found) << "case " << i;
    }
}

TEST(QueryResultLine, GivesTheCountWithTheDoubleClickHintOrSaysNothingWasFound) {
    EXPECT_EQ(queryResultLine(3, true),
              QStringLiteral("用户您好：一共找到  3  条记录!  双击可以查看详细信息。"));
    EXPECT_EQ(queryResultLine(1, false), QStringLiteral("用户您好：一共找到  1  条记录!  "));
    // With a count of 0 the hint stays away even though the flag is set.
    EXPECT_EQ(queryResultLine(0, true),
              QStringLiteral("对不起，没有找到符合条件的记录，请检查一下查询条件是否有误！"));
}

TEST_F(QuerySearchFileTest, TheFeeTotalIsEmptyWhenAnAmountIsNoNumber) {
    // othercharge of F1 was 0, so if the text counted as 0 the total would still be 1200 and the
    // fee would be found. The empty result shows that the total itself becomes empty.
    execOrFail(dm.database(),
               QStringLiteral("update charge set othercharge = 'abc' where remark = 'F1'"));
    const QueryStatement query =
        buildQuerySearch(feeQueryPage(), inputFor({feeQueryPage(), {{"交费总计", "1200"}}, true}));
    Dataset* fees = dm.students.feeList;
    fees->close();
    fees->setStatement(query.statement);
    fees->setParameters(query.values);
    ASSERT_TRUE(fees->open()) << fees->lastError().toStdString();
    EXPECT_TRUE(fees->isEmpty());
}
