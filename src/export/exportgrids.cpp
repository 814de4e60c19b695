#include "exportgrids.h"

#include "app/services.h"
#include "store/dataset.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <tuple>
#include <xlsxwriter.h>

namespace zlv {

namespace {

// The longest text a worksheet cell holds.
constexpr qsizetype kCellTextLimit = 32767;

// The busy pointer while the workbook is written, restored on every way out.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    void restore() {
        if (m_busy)
            QApplication::restoreOverrideCursor();
        m_busy = false;
    }

private:
    bool m_busy = true;
};

// A workbook being written into a folder the user finds (a name of its own there, never over an
// earlier file); the file is dropped unless it is kept. The writer's scratch files go to a
// temporary folder of their own.
class Workbook {
public:
    Workbook(const QString& folder, const QString& name)
        : m_scratch(QDir::tempPath() + QStringLiteral("/zlv-export-XXXXXX")) {
        if (!m_scratch.isValid() || !QDir().mkpath(folder))
            return;
        m_fileName = uniqueFileName(QDir(folder), name);
        const QByteArray tmpdir = QFile::encodeName(m_scratch.path());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        options.tmpdir = const_cast<char*>(tmpdir.constData());
        m_workbook = workbook_new_opt(QFile::encodeName(m_fileName).constData(), &options);
    }

    ~Workbook() {
        if (m_workbook)
            workbook_close(m_workbook);
        if (!m_kept && !m_fileName.isEmpty())
            QFile::remove(m_fileName);
    }

    bool isValid() const { return m_workbook != nullptr; }
    QString fileName() const { return m_fileName; }

    lxw_worksheet* addSheet(const QString& name) {
        const QByteArray utf8 = name.toUtf8();
        if (workbook_validate_sheet_name(m_workbook, utf8.constData()) != LXW_NO_ERROR)
            return nullptr;
        return workbook_add_worksheet(m_workbook, utf8.constData());
    }

    bool finish() {
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr;
        return error == LXW_NO_ERROR;
    }

    void keep() { m_kept = true; }

private:
    static QString uniqueFileName(const QDir& folder, const QString& name) {
        QString candidate = name + QStringLiteral(".xlsx");
        for (int n = 2; folder.exists(candidate); ++n)
            candidate = QStringLiteral("%1 (%2).xlsx").arg(name).arg(n);
        return folder.filePath(candidate);
    }

    QTemporaryDir m_scratch;
    QString m_fileName;
    lxw_workbook* m_workbook = nullptr;
    bool m_kept = false;
};

bool writeText(lxw_worksheet* sheet, int row, int column, const QString& text) {
    if (text.isEmpty())
        return true; // an empty field stays an empty cell
    const QByteArray utf8 = text.left(kCellTextLimit).toUtf8();
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                  nullptr) == LXW_NO_ERROR;
}

enum class SheetResult { Written, NotWritten, NotRead, DatasetClosed, Failed };

SheetResult writeSheet(lxw_worksheet* sheet, const ExportGrid& grid) {
    Dataset* dataset = grid.dataset;
    if (!dataset || !dataset->isActive())
        return SheetResult::DatasetClosed;
    QList<int> fields;
    for (const GridColumn& column : grid.columns) {
        fields << dataset->fieldIndex(column.field);
        if (fields.last() < 0)
            return SheetResult::Failed;
    }
    if (!dataset->first()) // stores a pending edit first, as any move does
        return SheetResult::Failed;

    for (int c = 0; c < grid.columns.size(); ++c) {
        const GridColumn& column = grid.columns[c];
        if (!writeText(sheet, 0, c, column.title.isEmpty() ? column.field : column.title))
            return SheetResult::NotWritten;
    }
    // Rows are read by position; the cursor then goes to the last record in one move, where
    // a record-by-record walk would leave it.
    // Rows that cannot be read would be written as empty ones: the sheet stops there.
    const int rows = dataset->recordCount();
    for (int r = 0; r < rows && dataset->readFailure().isEmpty(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            if (!writeText(sheet, r + 1, c, dataset->displayText(r, fields[c])))
                return SheetResult::NotWritten;
    if (!dataset->readFailure().isEmpty())
        return SheetResult::NotRead;
    dataset->last();
    return SheetResult::Written;
}

} // namespace

ExportGrid exportGridOf(const DataGrid& grid) {
    const DatasetModel* model = grid.datasetModel();
    return {grid.objectName(), model->dataset(), model->columns()};
}

ExportResult exportGridsToSpreadsheet(const QList<ExportGrid>& grids,
                                      const ExportOptions& options) {
    BusyPointer busy;
    const QString caption = QStringLiteral("系统提示");
    // no spreadsheet program to hand a workbook to: nothing is written
    if (!options.open) {
        busy.restore();
        options.messages.info(options.owner, QStringLiteral("系统没有安装excel"), caption);
        return ExportResult::NotShown;
    }

    const QString name = !options.workbookName.isEmpty() ? options.workbookName
                         : grids.isEmpty()               ? QStringLiteral("Book1")
                                                         : grids.first().name;
    Workbook workbook(options.folder, name);
    const auto notWritten = [&] {
        busy.restore();
        const QString where = workbook.fileName().isEmpty() ? options.folder : workbook.fileName();
        options.messages.warning(
            options.owner,
            QStringLiteral("导出失败：无法写入文件 %1").arg(QDir::toNativeSeparators(where)),
            caption);
        return ExportResult::NotWritten;
    };
    if (!workbook.isValid())
        return notWritten();
    int written = 0;
    ExportResult result = ExportResult::Shown;
    for (const ExportGrid& grid : grids) {
        lxw_worksheet* sheet = workbook.addSheet(grid.name);
        if (!sheet)
            return notWritten();
        const SheetResult sheetResult = writeSheet(sheet, grid);
        if (sheetResult == SheetResult::NotWritten)
            return notWritten();
        if (sheetResult == SheetResult::NotRead) {
            busy.restore();
            options.messages.error(options.owner, grid.dataset->readFailure());
            return ExportResult::NotRead;
        }
        if (sheetResult == SheetResult::Failed)
            return ExportResult::Failed;
        if (sheetResult == SheetResult::DatasetClosed) {
            result = ExportResult::DatasetClosed;
            break;
        }
        ++written;
    }
    // Sheets finished before a closed dataset was reached are still shown.
    if (written == 0 && !grids.isEmpty())
        return result;
    if (!workbook.finish())
        return notWritten();
    // the workbook is the user's now, whether or not a program shows it
    workbook.keep();
    if (!options.open(workbook.fileName())) {
        busy.restore();
        options.messages.info(options.owner,
                              QStringLiteral("已导出到 %1。没有找到可打开电子表格的程序，请安装 "
                                             "LibreOffice Calc。")
                                  .arg(QDir::toNativeSeparators(workbook.fileName())),
                              caption);
        return ExportResult::NotShown;
    }
    return result;
}

void exportGridToExcel(const ExportGrid& grid, const Services& services, QWidget* owner,
                       const std::function<void(const QString&)>& showPanelText) {
    if (!grid.dataset || !grid.dataset->isActive()) {
        showPanelText(QStringLiteral("用户您好：当前没有数据记录可供输出"));
        return;
    }
    DesktopService& desktop = services.desktop;
    const QString window = owner ? owner->window()->windowTitle().trimmed() : QString();
    QString workbookName = (window.isEmpty() ? QStringLiteral("导出") : window) + u' ' +
                           services.time.now().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    // a few characters cannot be part of a file name
    workbookName.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")),
                         QStringLiteral("_"));
    // The outcome needs no further word: the export has told the user what went wrong.
    std::ignore = exportGridsToSpreadsheet(
        {grid},
        {services.messages, owner,
         [&desktop](const QString& file) { return desktop.open(QUrl::fromLocalFile(file)); },
         desktop.documentsFolder(), workbookName});
}

} // namespace zlv
