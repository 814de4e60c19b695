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
        grid.scrollTo(grid.model()->index(row, 0));
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
    };
    showRow(0);
    dropTable(); // the first page is kept: scrolling further meets the failure
    for (int row : {900, 600, 999, 300})
        showRow(row);

    ASSERT_FALSE(listing.readFailure().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text.toStdString(), listing.readFailure().toStdString());
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);
}
