// The spreadsheet export against libxlsxwriter writing the same cells directly, in the same run.
//
//   bench_export [FOLDER]                  the student window's grid over 100,000 students
//   bench_export FOLDER LISTING_FOLDER     the pick-up listing over a million swipes
#include "app/services.h"
#include "export/exportgrids.h"
#include "store/datamodule.h"
#include "support/demodata.h"
#include "support/stopwatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <tuple>
#include <xlsxwriter.h>

using namespace zlv;
using namespace zlv::bench;

namespace {

// The student window's export grid: 18 columns.
const QList<GridColumn> kColumns{
    {"stuid", "学号"},        {"name", "姓名"},     {"性别", ""},
    {"所在班级", ""},         {"所在班级任职", ""}, {"birth", "出生日期"},
    {"addtime", "入学时间"},  {"籍贯", ""},         {"民族", ""},
    {"health", "健康状况"},   {"性格", ""},         {"per_id", "考勤卡ID号"},
    {"per_card", "考勤卡号"}, {"父亲姓名", ""},     {"母亲姓名", ""},
    {"父亲移动电话", ""},     {"家庭电话", ""},     {"家庭地址", ""}};

// Nobody is there to answer a dialog during a measurement, so messages go to stderr and are
// answered with Ok at once.
class SilentMessages final : public MessageService {
public:
    QMessageBox::StandardButton show(const Message& message) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
        return QMessageBox::Ok;
    }
};

// Peak resident memory since the last reset, in MiB (Linux).
void resetPeakMemory() {
    // Writing 5 sets the kernel's peak (VmHWM) back to the present resident size. If the file
    // cannot be opened nothing is reset, and the next reading still includes earlier peaks.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The line reads like "VmHWM:  204800 kB": the label's six characters are cut, the first word is
// taken and divided by 1024, giving 200.0. Without the file or the line the result is 0.
double peakMemoryMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The baseline for the student grid: the same dataset's display texts, written cell by cell with
// nothing but libxlsxwriter.
void writeDirectly(const Dataset& students, const QString& fileName) {
    // The field positions are looked up once, not again for each of the 100,000 rows.
    QList<int> fields;
    for (const GridColumn& c : kColumns)
        fields << students.fieldIndex(c.field);
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when a
    // later one begins. Cells must therefore be written row by row; swapping the two loops below
    // would lose data.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, exportedGridName.toUtf8().constData());
    for (int c = 0; c < kColumns.size(); ++c) {
        // A column without a title is headed by its field name: stuid shows 学号, while 性别 shows
        // itself.
        const GridColumn& column = kColumns[c];
        worksheet_write_string(
            sheet, 0, lxw_col_t(c),
            (column.title.isEmpty() ? column.field : column.title).toUtf8().constData(), nullptr);
    }
    // Row 0 holds the titles, so record r lands in sheet row r + 1. Empty texts get no cell at
    // all.
    for (int r = 0; r < students.recordCount(); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const QString text = students.displayText(r, fields[c]);
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                       text.toUtf8().constData(), nullptr);
        }
    // Closing is what assembles the workbook file and frees it, so it belongs inside the timed
    // work.
    workbook_close(workbook);
}

// The pick-up listing of a program folder with a million swipes (generated when missing), every
// row and column exported, against plain SQLite reading the same statement and libxlsxwriter
// writing each value's text directly.
void exportListing(const QString& folder, MessageService& messages) {
    DemoSize size;
    size.students = 10000;
    size.swipes = 1000000;
    QDir(folder).mkpath(QStringLiteral("data"));
    const QString file = QDir(folder).filePath(QStringLiteral("data/kindergarten.zvd"));
    // createDemoDatabase returns an error text, empty on success. A file already there is used
    // whatever its size, which is why the row count printed below is counted while reading.
    if (!QFileInfo::exists(file) && !createDemoDatabase(file, size).isEmpty())
        return;
    DataModule dm{ProgramFolder(folder)};
    if (!dm.connectDatabase() || !dm.terminals.pickUpListing->open())
        return;
    Dataset& listing = *dm.terminals.pickUpListing;
    // Every field is taken, since the plain side also writes each column its statement returns.
    QList<GridColumn> columns;
    for (const FieldDef& field : listing.fields())
        columns << GridColumn{field.name, QString()};
    QString written;
    // The callback learns the exported file's path, which is kept so that the file can be deleted
    // after the timing.
    const ExportOptions options{messages, nullptr,
                                [&](const QString& f) {
                                    written = f;
                                    return true;
                                },
                                folder};
    const double ours = bestOf(1, [&] {
        std::ignore =
            exportGridsToSpreadsheet({ExportGrid{exportedGridName, &listing, columns}}, options);
    });
    QFile::remove(written);

    const QString direct = folder + QStringLiteral("/direct.xlsx");
    long long rows = 0;
    const double plain = bestOf(1, [&] {
        sqlite3* db = nullptr;
        // Opening the database and preparing the statement lie inside the timing, so the baseline
        // pays for the whole way from file to workbook.
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, listing.statement().toUtf8().constData(), -1, &stmt, nullptr);
        lxw_workbook_options workbookOptions{};
        workbookOptions.constant_memory = LXW_TRUE;
        lxw_workbook* workbook =
            workbook_new_opt(QFile::encodeName(direct).constData(), &workbookOptions);
        lxw_worksheet* sheet =
            workbook_add_worksheet(workbook, exportedGridName.toUtf8().constData());
        const int count = sqlite3_column_count(stmt);
        for (int c = 0; c < count; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), sqlite3_column_name(stmt, c), nullptr);
        // SQLite gives a null pointer for NULL, and both NULL and empty text are left without a
        // cell. The text is valid only until the next step, so it is written at once. The counter
        // lives outside the lambda for the report.
        for (rows = 0; sqlite3_step(stmt) == SQLITE_ROW; ++rows)
            for (int c = 0; c < count; ++c)
                if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    text && *text)
                    worksheet_write_string(sheet, lxw_row_t(rows + 1), lxw_col_t(c), text, nullptr);
        workbook_close(workbook);
        // The statement must be finalized first: sqlite3_close refuses to close a connection that
        // still has one.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    });
    QFile::remove(direct);
    std::printf("%-52s %9.1f ms  plain SQLite + libxlsxwriter %9.1f ms  ratio %5.2f  (target <= "
                "1.5)\n",
                qPrintable(QStringLiteral("export the pick-up listing, %1 rows x %2 columns")
                               .arg(rows)
                               .arg(columns.size())),
                ours, plain, ours / plain);
}

} // namespace

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which is when the platform is chosen. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the busy pointer needs a GUI application
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    DemoSize size;
    size.students = 100000;
    // The grid shows students only, so no swipes or fees are generated.
    size.swipes = 0;
    size.fees = 0;
    const QString folder = benchProgramFolder(argc, argv, scratch.path(), size);
    if (folder.isEmpty())
        return 1;
    DataModule dm{ProgramFolder(folder)};
    if (!dm.connectDatabase() || !dm.students.records->open())
        return 1;
    Dataset& students = *dm.students.records;
    std::printf("%d rows x %lld columns\n", students.recordCount(), kColumns.size());

    SilentMessages messages;
    QString written;
    qint64 bytes = 0;
    // The size is taken in the callback because each run deletes its result right after exporting;
    // the value printed is that of the last run.
    const ExportOptions options{messages, nullptr,
                                [&](const QString& f) {
                                    written = f;
                                    bytes = QFileInfo(f).size();
                                    return true;
                                },
                                folder};
    const ExportGrid grid{exportedGridName, &students, kColumns};

    // The peak so far, with the students already opened. It is read before the reset, which would
    // otherwise wipe it.
    const double baseline = peakMemoryMiB();
    resetPeakMemory();
    std::clock_t cpu = std::clock();
    // With a second folder only the listing is measured, and the student comparison below is
    // skipped.
    if (argc > 2) {
        exportListing(QString::fromLocal8Bit(argv[2]), messages);
        return 0;
    }
    const double ours = bestOf(3, [&] {
        std::ignore = exportGridsToSpreadsheet({grid}, options);
        QDir(QFileInfo(written).path()).removeRecursively();
    });
    const double oursPeak = peakMemoryMiB();
    // The processor clock ran over all three runs, so this is their mean, whereas the wall time
    // above is the best: 6 s of processor time give 2,000 ms.
    const double oursCpu = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC / 3;

    const QString direct = folder + QStringLiteral("/direct.xlsx");
    // Peak and clock start afresh, or the direct writing would inherit the export's figures.
    resetPeakMemory();
    cpu = std::clock();
    const double plain = bestOf(3, [&] { writeDirectly(students, direct); });
    const double plainCpu = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC / 3;
    const double plainPeak = peakMemoryMiB();
    // Each direct run overwrites the same file, so its size is read once, before the file is
    // removed.
    const qint64 directBytes = QFileInfo(direct).size();
    QFile::remove(direct);

    std::printf("%-52s %9.1f ms  libxlsxwriter %9.1f ms  ratio %5.2f  (target <= 1.5)\n",
                "export 100,000 rows x 18 columns", ours, plain, ours / plain);
    std::printf("processor time per run: export %.1f ms, direct %.1f ms, ratio %.2f\n", oursCpu,
                plainCpu, oursCpu / plainCpu);
    std::printf("peak resident memory: before %.1f MiB, export %.1f MiB, direct %.1f MiB\n",
                baseline, oursPeak, plainPeak);
    std::printf("workbook size: export %lld bytes, direct %lld bytes\n", bytes, directBytes);
    return 0;
}
