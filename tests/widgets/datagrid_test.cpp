/*
 * The two tests here run a DataGrid over a DatasetModel that reads a listing supplied by the
 * fixture, and each test repeats for every engine the suite is instantiated with. The first paints
 * the top rows, drops the table and scrolls on, so that later reads fail and the failure has to
 * travel from the listing through the grid to the message service. The second compares column
 * widths with measured text.
 */
#include "support/fakeservices.h"
#include "support/pagedlisting.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"

#include <QCoreApplication>

using namespace zlv;

namespace {

class GridOverUnreadablePagesTest : public test::PagedListingTest {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GridOverUnreadablePagesTest, test::bothEngines(),
                         test::engineName);

TEST_P(GridOverUnreadablePagesTest, TellsOnceWhyRowsCannotBeShown) {
    test::FakeMessageService messages;
    DataGrid grid(new DatasetModel(&listing, {{QStringLiteral("c"), QStringLiteral("卡号")}}));
    grid.reportFailuresTo(messages);
    grid.resize(300, 400);
    grid.show();
    const auto showRow = [&grid](int row) {
        // Scrolling alone need not paint. The immediate repaint makes the grid ask the model for
        // the row's cells, and processEvents then delivers what was queued meanwhile.
        grid.scrollTo(grid.model()->index(row, 0));
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
    };
    showRow(0);
    dropTable(); // the first page is kept: scrolling further meets the failure
    // The four jumps go back and forth between far apart rows, yet a single message is expected
    // for all of them.
    for (int row : {900, 600, 999, 300})
        showRow(row);

    ASSERT_FALSE(listing.readFailure().isEmpty());
    // This is an assertion because shown[0] is read next.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text.toStdString(), listing.readFailure().toStdString());
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);
}

TEST_P(GridOverUnreadablePagesTest, ColumnsFitTheirHeadingAndContentAndTheGridAsksForThem) {
    const QString heading = QStringLiteral("刷卡时间（到达或离开）");
    DataGrid grid(
        new DatasetModel(&listing, {{QStringLiteral("b"), heading, 20},
                                    {QStringLiteral("c"), QStringLiteral("卡号"), 150},
                                    {QStringLiteral("d"), QStringLiteral("机号"), 0, true}}));
    const QFontMetrics metrics(grid.font());
    // The configured 20 is narrower than either text, so the column must have grown past it.
    EXPECT_GT(grid.columnWidth(0),
              metrics.horizontalAdvance(QStringLiteral("2026-01-05 08:00:00")));
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(heading));
    EXPECT_EQ(grid.columnWidth(1), 150); // a configured width is the least
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_GT(grid.sizeHint().width(), grid.columnWidth(0) + grid.columnWidth(1));
}
