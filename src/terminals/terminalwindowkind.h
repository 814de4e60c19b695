#pragma once

#include "reports/reporttemplate.h"
#include "swipesearch.h"
#include "swipetable.h"
#include "terminaloperations.h"
#include "widgets/datasetmodel.h"

#include <QFontMetrics>
#include <functional>

namespace zlv {

class Dataset;
class DataModule;
struct TerminalStore;

// What sets the pick-up window apart from the staff attendance window; the window itself is
// the same class.
struct TerminalWindowKind {
    QString objectName; // "pickUpWindow", "staffAttendanceWindow"
    QString caption;
    QString devicePageTitle;
    QString infoPageTitle;
    QString listMenuItem;
    QString linkSection;        // the settings file's section that remembers the link
    QString terminalNumberName; // accessible name of the terminal number box
    SwipeTable table;
    Dataset* TerminalStore::*listing;      // the joined listing
    Dataset* TerminalStore::*swipeDataset; // the swipe table itself
    SwipeListing search;
    QList<GridColumn> deviceGrid; // the device page's grid of the swipes read
    QString deviceGridName;       // its accessible name
    QList<GridColumn> infoGrid;   // the listing grid, also the export's columns
    OperationTexts texts;
    std::function<ReportTemplate()> listReport;
    std::function<ReportTemplate()> signSheet;

    // Grid columns as wide as their headings; the swipe time column as wide as a date and time.
    [[nodiscard]] static QList<GridColumn>
    fitted(QList<GridColumn> columns, const QString& timeField, const QFontMetrics& metrics);

    static TerminalWindowKind pickUp();
    static TerminalWindowKind attendance();
};

} // namespace zlv
