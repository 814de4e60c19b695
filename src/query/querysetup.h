#pragma once

#include "widgets/datasetmodel.h"

#include <QStringList>

namespace zlv {

class DataModule;
class Dataset;

// How a criteria box takes its value.
enum class BoxKind {
    Text,       // a text box
    Choices,    // an editable list with fixed choices
    PhraseList, // an editable list read from a phrase list file each time it drops down
    Amount,     // a number; 0 or empty adds no condition
};

// One criteria box of a query page and what it compares.
struct CriteriaBox {
    QString label;
    QString column; // the expression compared: a column, or the fee total
    BoxKind kind = BoxKind::Text;
    QStringList choices; // Choices
    QString phraseList;  // PhraseList: the list's name ("jg", "dz")
    QString group;       // the caption of the group the box sits in
};

// A column a page's date range may limit; with more than one, radio buttons choose.
struct RangeColumn {
    QString caption;
    QString column;
};

// Everything that differs between the three pages of the query window.
struct QueryPageSetup {
    QString title;
    Dataset* (*dataset)(DataModule&) = nullptr;
    QString baseStatement; // every column of the rows searched; conditions follow with "and"
    QList<CriteriaBox> boxes;
    QString rangeGroup;
    QList<RangeColumn> rangeColumns;
    QList<GridColumn> gridColumns;
    bool sortsByFirstColumn = false; // the grid shows the rows by its first column, descending
    bool opensRecords = false;       // a double-click opens the record's window
    bool printable = false;          // the page has "打印"
};

const QueryPageSetup& studentQueryPage();
const QueryPageSetup& staffQueryPage();
const QueryPageSetup& feeQueryPage();

// The fee total as the fee window computes it: the four amounts less the amount to be returned,
// an empty amount counting 0 and an amount that is not a number leaving the total empty.
QString feeTotalExpression();

} // namespace zlv
