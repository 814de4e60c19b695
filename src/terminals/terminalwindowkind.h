#pragma once

#include "app/datasetmodel.h"
#include "reports/reporttemplate.h"
#include "swipesearch.h"
#include "swipetable.h"
#include "terminaloperations.h"

#include <functional>

namespace zlv {

class Dataset;
class Tdm;

// What sets the pick-up window apart from the staff attendance window; the window itself is
// the same class.
struct TerminalWindowKind {
    QString objectName; // "Tkaoqinform", "Tteachkqform"
    QString caption;
    QString devicePageTitle;
    QString infoPageTitle;
    QString listMenuItem;
    SwipeTable table;
    Dataset* Tdm::*listing;      // aqinfo / aqtinfo
    Dataset* Tdm::*swipeDataset; // aqcf / aqteachkq
    SwipeListing search;
    QList<GridColumn> deviceGrid; // gridinfo
    QList<GridColumn> infoGrid;   // DBGrid1, also the export's columns
    OperationTexts texts;
    std::function<ReportTemplate()> listReport;
    std::function<ReportTemplate()> signSheet;

    static TerminalWindowKind pickUp();
    static TerminalWindowKind attendance();
};

} // namespace zlv
