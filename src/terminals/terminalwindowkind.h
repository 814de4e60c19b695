#pragma once

#include "reports/reporttemplate.h"
#include "swipesearch.h"
#include "swipetable.h"
#include "terminaloperations.h"
#include "widgets/datasetmodel.h"

#include <functional>

namespace zlv {

class Dataset;
class DataModule;
struct TerminalStore;

// What sets the pick-up window apart from the staff attendance window; the window itself is
// the same class.
struct TerminalWindowKind {
    QString objectName; // "Tkaoqinform", "Tteachkqform"
    QString caption;
    QString devicePageTitle;
    QString infoPageTitle;
    QString listMenuItem;
    SwipeTable table;
    Dataset* TerminalStore::*listing;      // the joined listing
    Dataset* TerminalStore::*swipeDataset; // the swipe table itself
    SwipeListing search;
    QList<GridColumn> deviceGrid; // gridinfo
    QList<GridColumn> infoGrid;   // the listing grid, also the export's columns
    OperationTexts texts;
    std::function<ReportTemplate()> listReport;
    std::function<ReportTemplate()> signSheet;

    static TerminalWindowKind pickUp();
    static TerminalWindowKind attendance();
};

} // namespace zlv
