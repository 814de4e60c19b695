#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbnavigator.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// A grid's sort orders what the grid shows, not the shared dataset, whose order the
// navigator, the reports and the exports follow; the grid's selection and the dataset's current
// row still follow each other.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        // the statement's order (row order) differs from the order by number and by name
        // (li < wang < zhao in pinyin as in code points)
        for (const auto& [id, name] : {std::pair{"S2", "王"}, {"S1", "李"}, {"S3", "赵"}})
            test::execOrFail(
                dm.database(),
                QStringLiteral("insert into student (stuid, name, 所在班级) values (?, ?, ?)"),
                {QString::fromLatin1(id), QString::fromUtf8(name), QStringLiteral("大一班")});
        ASSERT_TRUE(students.open());
    }

    static QStringList shown(const DataGrid& grid, int column = 0) {
        QStringList texts;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            texts << grid.model()->index(row, column).data().toString();
        return texts;
    }
    QStringList datasetOrder() const {
        QStringList ids;
        for (int row = 0; row < students.recordCount(); ++row)
            ids << students.valueAt(row, QStringLiteral("stuid")).toString();
        return ids;
    }
    QString currentId() const { return students.value(QStringLiteral("stuid")).toString(); }
    static QString selectedId(const DataGrid& grid) {
        return grid.currentIndex().siblingAtColumn(0).data().toString();
    }

    test::TempHome home;
    test::FakeServices fake;
    DataModule dm{home.folder()};
    Dataset& students = *dm.students.records;
    const QList<GridColumn> columns{{QStringLiteral("stuid"), QStringLiteral("学号")},
                                    {QStringLiteral("name"), QStringLiteral("姓名")}};
};

} // namespace

TEST_F(DataGridTest, AHeaderSortOrdersTheViewAndLeavesTheDatasetInTheStatementsOrder) {
    DatasetModel model(&students, columns);
    DataGrid grid(&model);
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList statement{"S2", "S1", "S3"};
    EXPECT_EQ(shown(grid), statement); // no order until a header is clicked
    EXPECT_EQ(grid.order(), GridOrder::View);

    grid.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(shown(grid), (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(datasetOrder(), statement);
    grid.horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder); // a click on "姓名"
    EXPECT_EQ(shown(grid, 1), (QStringList{"赵", "王", "李"}));        // by pinyin
    EXPECT_EQ(shown(grid), (QStringList{"S3", "S2", "S1"}));
    EXPECT_EQ(datasetOrder(), statement);

    // the navigator walks the statement's order; the grid selects the row it reaches
    DbNavigator navigator(&students, fake.messages);
    navigator.run(DbNavigator::Button::First);
    EXPECT_EQ(currentId(), QStringLiteral("S2"));
    EXPECT_EQ(grid.currentIndex().row(), 1);
    navigator.run(DbNavigator::Button::Next);
    EXPECT_EQ(currentId(), QStringLiteral("S1"));
    EXPECT_EQ(selectedId(grid), QStringLiteral("S1"));
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // a row chosen in the grid is the dataset's current row
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(currentId(), QStringLiteral("S3"));
    EXPECT_EQ(students.recNo(), 2);
    EXPECT_EQ(grid.datasetRow(0), 2);
    EXPECT_EQ(grid.viewRow(2), 0);
    grid.moveToFirstShownRow();
    EXPECT_EQ(currentId(), QStringLiteral("S3"));
    grid.sortByColumn(0, Qt::AscendingOrder);
    grid.moveToFirstShownRow();
    EXPECT_EQ(currentId(), QStringLiteral("S1"));
    EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 0);
}

TEST_F(DataGridTest, TheViewOrderStaysWhenTheDatasetIsReopenedAndRowsComeAndGo) {
    DatasetModel model(&students, columns);
    model.setEditable(true);
    DataGrid grid(&model);
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.sortByColumn(0, Qt::DescendingOrder);
    ASSERT_TRUE(students.locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    EXPECT_EQ(grid.currentIndex().row(), 2);

    test::execOrFail(
        dm.database(),
        QStringLiteral(
            "insert into student (stuid, name, 所在班级) values ('S0', '丁', '大一班')"));
    students.close();
    ASSERT_TRUE(students.open());
    EXPECT_EQ(shown(grid), (QStringList{"S3", "S2", "S1", "S0"}));
    EXPECT_EQ(datasetOrder(), (QStringList{"S2", "S1", "S3", "S0"}));
    EXPECT_EQ(selectedId(grid), currentId());

    // a new row is selected wherever the grid shows it, and dropping it selects the current row
    ASSERT_TRUE(students.append());
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.datasetRow(grid.currentIndex().row()), students.recNo());
    EXPECT_EQ(selectedId(grid), QString());
    students.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.datasetRow(grid.currentIndex().row()), students.recNo());

    // editing in place changes the row the cell shows
    ASSERT_TRUE(students.locate(QStringLiteral("stuid"), QStringLiteral("S2")));
    const QModelIndex s3Name = grid.model()->index(0, 1);
    ASSERT_TRUE(grid.model()->setData(s3Name, QStringLiteral("戊"), Qt::EditRole));
    EXPECT_EQ(currentId(), QStringLiteral("S3"));
    ASSERT_TRUE(students.post());
    EXPECT_EQ(students.valueAt(2, QStringLiteral("name")).toString(), QStringLiteral("戊"));

    // a deleted row leaves the grid on the dataset's current row
    ASSERT_TRUE(students.locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    ASSERT_TRUE(students.deleteRecord());
    EXPECT_EQ(shown(grid), (QStringList{"S3", "S2", "S0"}));
    EXPECT_EQ(selectedId(grid), currentId());
    students.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DataGridTest, AGridOfDatasetOrderSortsTheDatasetItself) {
    DatasetModel model(&students, columns);
    DataGrid grid(&model, nullptr, GridOrder::Dataset);
    EXPECT_EQ(grid.order(), GridOrder::Dataset);
    EXPECT_EQ(grid.model(), &model);
    grid.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(datasetOrder(), (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(shown(grid), datasetOrder());
    ASSERT_TRUE(students.locate(QStringLiteral("stuid"), QStringLiteral("S3")));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(currentId(), QStringLiteral("S2"));
}
