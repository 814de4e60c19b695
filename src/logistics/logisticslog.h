#pragma once

#include "reports/reporttemplate.h"
#include "widgets/datasetmodel.h"

#include <functional>

namespace zlv {

class Dataset;
struct LogisticsStore;

// The two logs of the logistics window.
enum class LogisticsLog { Purchases, Repairs };

// An edited field of a log page: its caption, its column and the control that edits it.
struct LogisticsField {
    enum class Control { Line, Category, Date, Memo };
    QString caption;
    QString column;
    Control control = Control::Line;
};

// What sets the purchases page apart from the repairs page; the page, its list, its navigator
// and its print commands are the same classes configured by one of these.
struct LogisticsLogSetup {
    LogisticsLog log;
    QString pageTitle;
    Dataset* LogisticsStore::*dataset;
    QList<LogisticsField> requiredFields; // " 必填信息 "
    QList<LogisticsField> detailFields;   // " 详细信息 "
    QList<GridColumn> listColumns;
    int listSortColumn = -1; // the list column sorted descending, or -1 for the query's order
    std::function<ReportTemplate()> sheetReport;
    std::function<ReportTemplate()> listReport;

    static LogisticsLogSetup of(LogisticsLog log);
};

// The entries the category boxes offer; typed categories are kept as well.
QStringList goodsCategories();

} // namespace zlv
