#include "affairs/contactlistreport.h"
#include "logistics/logisticslistreport.h"
#include "query/feelistreport.h"
#include "reports/reportfonts.h"
#include "staff/stafflistreport.h"
#include "students/studentlistreport.h"
#include "terminals/attendancelistreport.h"
#include "terminals/pickuplistreport.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace zlv {
namespace {

// Between a cell's frame and its text on both sides, as the painter leaves it.
constexpr qreal kPadding = 3;

const QString kMobile = QStringLiteral("13912345678");
const QString kDate = QStringLiteral("2026-12-15");
const QString kSwipeTime = QStringLiteral("2026-12-15 08:30:15");

struct PrintedValue {
    const char* report;
    ReportTemplate (*build)();
    QString cell; // the data cell's text, "[field]"
    QString widest;
};

// The values of printed lists that are cut when their column is too narrow: a mobile number of
// 11 digits, a full date, a swipe's date and time.
const PrintedValue kPrintedValues[] = {
    {"student list", studentListReport, QStringLiteral("[家庭电话]"), kMobile},
    {"staff list", staffListReport, QStringLiteral("[mobile]"), kMobile},
    {"contact list", contactListReport, QStringLiteral("[phone1]"), kMobile},
    {"contact list", contactListReport, QStringLiteral("[mobile]"), kMobile},
    {"purchase list", purchaseListReport, QStringLiteral("[bdate]"), kDate},
    {"repair list", repairListReport, QStringLiteral("[wdate]"), kDate},
    {"fee list", feeListReport, QStringLiteral("[handday]"), kDate},
    {"pick-up list", pickUpListReport, QStringLiteral("[b]"), kSwipeTime},
    {"attendance list", attendanceListReport, QStringLiteral("[hhmmss]"), kSwipeTime},
};

TEST(PrintedListWidths, MobileNumbersDatesAndTimesFitTheirColumns) {
    for (const PrintedValue& value : kPrintedValues) {
        SCOPED_TRACE(std::string(value.report) + " " + value.cell.toStdString());
        const ReportTemplate report = value.build();
        const ReportBand* data = report.band(BandKind::MasterData);
        ASSERT_TRUE(data);
        const auto cell =
            std::find_if(data->items.begin(), data->items.end(),
                         [&](const ReportItem& item) { return item.text == value.cell; });
        ASSERT_NE(cell, data->items.end());
        const qreal needed =
            QFontMetricsF(reportFont(cell->font)).horizontalAdvance(value.widest) + 2 * kPadding;
        EXPECT_GE(cell->rect.width(), needed);
        // and the table stays on the page
        qreal right = 0;
        for (const ReportItem& item : data->items)
            right = std::max(right, item.rect.right());
        EXPECT_LE(right,
                  report.pageSize.width() - report.margins.left() - report.margins.right() + 0.5);
    }
}

} // namespace
} // namespace zlv
