#pragma once

#include "widgets/datasetmodel.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace zlv {

class DataGrid;
class Dataset;
class MessageService;
struct Services;

// The object name of the grid a window exports: it names the exported worksheet (and the
// workbook when nothing else does), which offices know by this name.
inline const QString exportedGridName = QStringLiteral("DBGrid1");

// A grid as the export reads it: its name (the worksheet's name), the dataset behind it and its
// columns in grid order, hidden ones included.
struct ExportGrid {
    QString name;
    Dataset* dataset = nullptr;
    QList<GridColumn> columns;
};

ExportGrid exportGridOf(const DataGrid& grid);

// Hands a written workbook to the desktop's spreadsheet program; false when none takes it.
using SpreadsheetOpener = std::function<bool(const QString& fileName)>;

struct ExportOptions {
    MessageService& messages;
    QWidget* owner = nullptr;
    SpreadsheetOpener open; // none: no spreadsheet program on this computer
    QString folder;         // where the workbook is written (made when missing)
    // The workbook's file name without ".xlsx" (numbered when taken); empty: the first grid's.
    QString workbookName = {};
};

enum class ExportResult {
    Shown,         // the workbook was written and handed to the spreadsheet program
    NotShown,      // no program took it (the workbook is kept), or none is known (nothing is
                   // written); the user has been told
    NotWritten,    // the workbook could not be written; the user has been told why
    NotRead,       // rows of a dataset could not be read; the user has been told why
    DatasetClosed, // a grid's dataset was closed: the export ended quietly
    Failed,        // the dataset refused to move or a column names no field
};

// Writes the rows of each grid's dataset, under a title row of the grids' column titles, into
// one worksheet per grid of a new workbook in `folder` and opens it for the user. Every cell
// holds the field's display text. Each dataset is left on its last record. The busy pointer
// shows while the workbook is written. A written workbook stays where it is when no program
// opens it, and the message says where; whatever stops the writing leaves no workbook behind.
[[nodiscard]] ExportResult exportGridsToSpreadsheet(const QList<ExportGrid>& grids,
                                                    const ExportOptions& options);

// The export as the record windows offer it: with the dataset closed the panel shows
// "用户您好：当前没有数据记录可供输出" and nothing is exported; otherwise the workbook is written
// into the user's documents, named after the window and the time ("学生信息管理 2026-12-15
// 08-30-05.xlsx"), and handed to the desktop service. The outcome has been told to the user.
void exportGridToExcel(const ExportGrid& grid, const Services& services, QWidget* owner,
                       const std::function<void(const QString&)>& showPanelText);

} // namespace zlv
