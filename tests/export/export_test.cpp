/*
 * Tests the grid export end to end: rows go into a temporary database, a dataset reads them, the
 * export writes an .xlsx, and the workbook is unzipped and parsed so its cells can be compared as
 * text. The ExportTest fixture puts a recorder in place of the spreadsheet program, so a test can
 * see which file would be opened and decide whether opening succeeds. Later tests use the callers'
 * helper instead, which takes its desktop, clock and messages from fake services. Reading a
 * workbook back needs an `unzip` program on the path.
 */
#include "export/exportgrids.h"
#include "store/database.h"
#include "store/dataset.h"
#include "support/fakeservices.h"
#include "support/pagedlisting.h"
#include "support/temphome.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace zlv;

// googletest finds this by argument-dependent lookup, so it must stand in QString's own namespace
// and not in the unnamed one below. It makes failed comparisons print readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QByteArray unzipMember(const QString& zip, const QString& member) {
    // `-p` sends the bare member to standard output without any listing around it. If the program
    // cannot start, the result is an empty array and no failure is raised here; the caller's
    // checks on the workbook then fail.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// Texts escaped the spreadsheet way: _x000D_ stands for a carriage return.
QString unescapeCellText(const QString& text) {
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result = text;
    QRegularExpressionMatch m;
    // Seven characters shrink to one with every replacement, so older offsets no longer hold and
    // the search starts again from the front. In _x000D_ the captured 000D is read in base 16 as
    // 13.
    while ((m = escaped.match(result)).hasMatch())
        result.replace(m.capturedStart(), m.capturedLength(),
                       QChar(m.captured(1).toUShort(nullptr, 16)));
    return result;
}

// The texts of every <t> under each element named `group` (shared strings: <si>).
QStringList readTextGroups(const QByteArray& xml, const QString& group) {
    QStringList result;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // A group opens an entry even when it holds no text, which keeps list positions equal to
        // shared string indexes. Several <t> in one group, as in formatted text, are joined. A <t>
        // must not come before the first group, because last() needs an entry.
        if (reader.isStartElement() && reader.name() == group)
            result << QString();
        else if (reader.isStartElement() && reader.name() == u"t")
            result.last() += unescapeCellText(reader.readElementText());
    }
    return result;
}

struct Workbook {
    QStringList sheetNames;
    // Indexed by row and then column, both from 0. A row ends at its last stored cell, so rows can
    // differ in length.
    QList<QStringList> rows; // of the first sheet
};

// Reads a written .xlsx back: sheet names and the first sheet's cells as text.
Workbook readWorkbook(const QString& file) {
    Workbook book;
    QXmlStreamReader names(unzipMember(file, QStringLiteral("xl/workbook.xml")));
    while (!names.atEnd())
        if (names.readNext() == QXmlStreamReader::StartElement && names.name() == u"sheet")
            book.sheetNames << names.attributes().value(QStringLiteral("name")).toString();

    // Text can be stored in two ways, and both are read: a cell of type "s" holds an index into
    // this list, while an inline string carries its own <t>. Without the shared member the list is
    // simply empty.
    const QStringList shared = readTextGroups(
        unzipMember(file, QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("si"));
    QXmlStreamReader sheet(unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Position and type are set at <c> and stay in force for the <v> or <t> inside it. The -1
    // marks that no cell has been met yet.
    int row = -1;
    int column = -1;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"c") {
            static const QRegularExpression ref(QStringLiteral("^([A-Z]+)([0-9]+)$"));
            const auto m = ref.match(sheet.attributes().value(QStringLiteral("r")).toString());
            // Column letters are digits from 1 to 26 with no zero: "AB" gives 1 * 26 + 2 = 28, and
            // the decrement below makes it column 27 counted from 0; "A" becomes 0.
            column = 0;
            for (QChar c : m.captured(1))
                column = column * 26 + (c.unicode() - 'A' + 1);
            --column;
            row = m.captured(2).toInt() - 1;
            type = sheet.attributes().value(QStringLiteral("t")).toString();
            // The sheet may leave out empty cells and rows, so the gaps are filled here. A first
            // cell C3 yields three rows, the third with three empty texts, and makes the indexing
            // below valid.
            while (book.rows.size() <= row)
                book.rows << QStringList();
            while (book.rows[row].size() <= column)
                book.rows[row] << QString();
        } else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            // Numbers come back exactly as the file spells them, so the tests see any grouping or
            // rounding. An index beyond the shared list gives an empty text instead of a crash.
            book.rows[row][column] = type == u"s" ? shared.value(v.toInt()) : v;
        } else if (sheet.name() == u"t") {
            book.rows[row][column] += unescapeCellText(sheet.readElementText());
        }
    }
    return book;
}

// Gives a test an open database, a configured but still closed `students` dataset, and export
// options whose opener records its calls. Tests open the dataset themselves, because some need it
// closed or empty at first.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so tests can rely on an
        // open database.
        ASSERT_TRUE(db.open(home.databaseFile()));
        students.setStatement(QStringLiteral("select * from student order by stuid"));
        students.setBaseTable(QStringLiteral("student"));
        // The cursor is sampled inside the callback because the export has restored it by the time
        // it returns. `openSucceeds` is read at call time, so a test may change it after SetUp.
        options.open = [this](const QString& file) {
            opened << file;
            busyWhileOpening = QApplication::overrideCursor() &&
                               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            return openSucceeds;
        };
        options.folder = folder.path();
    }

    void addStudent(const QVariantList& values) {
        // Takes ten values in the order of the columns named here. The last two, per_card and
        // per_id, are not exported by `columns`.
        const SqlResult r = db.exec(
            QStringLiteral(
                "insert into student (stuid, name, 性别, birth, addtime, 父亲年龄, "
                "特殊情况备注, 家庭地址, per_card, per_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
        // A failed assertion leaves only this helper; the calling test goes on, already marked as
        // failed.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    // Inside a const method `students` is const, but the export needs a dataset it can move
    // through, hence the cast. The object itself is not const.
    ExportGrid grid() const { return {exportedGridName, const_cast<Dataset*>(&students), columns}; }

    // Members are built in this order and destroyed in reverse: the dataset goes before the
    // database it was given, and `fake` has to exist before `options` takes its messages.
    test::TempHome home;
    Database db;
    Dataset students{db, QStringLiteral("students.records")};
    QTemporaryDir folder;
    test::FakeServices fake;
    ExportOptions options{fake.messages, nullptr, {}, {}};
    QStringList opened;
    bool openSucceeds = true;
    bool busyWhileOpening = false;
    // An empty title makes the field name the title, as the expected header shows for 性别 and 家庭地址.
    const QList<GridColumn> columns{
        {"stuid", "学号"},        {"name", "姓名"},         {"性别", ""},
        {"birth", "出生日期"},    {"addtime", "入学时间"},  {"父亲年龄", "父亲年龄"},
        {"特殊情况备注", "备注"}, {"家庭地址", "", 0, true}};
};

} // namespace

TEST_F(ExportTest, WritesTitlesAndEveryRecordAsTextInOneSheetNamedAfterTheGrid) {
    // The three records cover different cell contents: S1 fills every exported column and mixes
    // both kinds of line break, S2 is null after the name, and S3 has inner and trailing spaces, a
    // seven-digit number and an empty address.
    addStudent({"S1", "张小明", "男", QDateTime(QDate(2020, 3, 4), QTime(0, 0)),
                QDateTime(QDate(2024, 9, 1), QTime(8, 30, 15)), 35,
                QStringLiteral("第一行\r\n第二行\n第三行"), "幸福路1号", "C1", "I1"});
    addStudent({"S2", "李丽", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), "C2", "I2"});
    addStudent(
        {"S3", "王  芳 ", "女", QVariant(), QVariant(), 1234567, QVariant(), "", "C3", "I3"});
    ASSERT_TRUE(students.open());
    // Starting from the middle record shows that the export also covers the records before the
    // current one.
    students.moveTo(1);

    EXPECT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::Shown);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(u'/' + exportedGridName + QStringLiteral(".xlsx")));
    EXPECT_TRUE(busyWhileOpening);
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(fake.messages.shown.isEmpty());

    const Workbook book = readWorkbook(opened[0]);
    EXPECT_EQ(book.sheetNames, QStringList({exportedGridName}));
    // S2 ends after the name because null fields leave no cells. In S3 the two empty texts are
    // filled in by readWorkbook before the number, and the empty address leaves no cell either.
    const QList<QStringList> expected{
        {"学号", "姓名", "性别", "出生日期", "入学时间", "父亲年龄", "备注", "家庭地址"},
        {"S1", "张小明", "男", "2020-03-04", "2024-09-01 08:30:15", "35",
         "第一行\r\n第二行\n第三行", "幸福路1号"},
        {"S2", "李丽"},
        {"S3", "王  芳 ", "女", "", "", "1234567"}};
    EXPECT_EQ(book.rows, expected);
    // The caller's record is the last one afterwards.
    EXPECT_EQ(students.recNo(), 2);
}

TEST_F(ExportTest, FollowsTheDatasetOrderAndGivesTheTitleRowOnlyWhenEmpty) {
    ASSERT_TRUE(students.open());
    ASSERT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::Shown);
    EXPECT_EQ(readWorkbook(opened.last()).rows.size(), 1);
    EXPECT_EQ(readWorkbook(opened.last()).rows[0].size(), columns.size());

    // The insertion order B, C, A matches neither the statement's ascending order nor the
    // descending sort, so C in row 1 and A in row 3 can come only from sortBy. Row 0 holds the
    // titles.
    for (const char* id : {"B", "C", "A"})
        addStudent({id, id, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                    QString(id) + "c", QString(id) + "i"});
    // The rows went in through the database behind the open dataset, so it has to read them again
    // before the sort.
    ASSERT_TRUE(students.refresh());
    students.sortBy(students.fieldIndex(QStringLiteral("stuid")), Qt::DescendingOrder);
    ASSERT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::Shown);
    const Workbook book = readWorkbook(opened.last());
    ASSERT_EQ(book.rows.size(), 4);
    EXPECT_EQ(book.rows[1].value(0), "C");
    EXPECT_EQ(book.rows[3].value(0), "A");
}

TEST_F(ExportTest, NumbersPrintWithoutGrouping) {
    Dataset fees(db, QStringLiteral("students.fees"));
    fees.setStatement(QStringLiteral("select * from charge"));
    fees.setBaseTable(QStringLiteral("charge"));
    ASSERT_TRUE(
        db.exec(QStringLiteral("insert into charge (id, studycharge, lifecharge) values (?, ?, ?)"),
                {"S1", 1234567.5, 0.1})
            .ok);
    ASSERT_TRUE(fees.open());
    const ExportGrid feeGrid{
        exportedGridName,
        &fees,
        {{"studycharge", "管理费"}, {"lifecharge", "生活费"}, {"othercharge", "其他费用"}}};
    ASSERT_EQ(exportGridsToSpreadsheet({feeGrid}, options), ExportResult::Shown);
    // othercharge was not given, so it leaves no cell and the row has two texts. value(1) yields
    // an empty list if the row is absent, which fails the comparison without a crash.
    EXPECT_EQ(readWorkbook(opened.last()).rows.value(1), QStringList({"1234567.5", "0.1"}));
}

TEST_F(ExportTest, WithoutASpreadsheetProgramOnlyTheMessageIsShown) {
    ASSERT_TRUE(students.open());
    // An empty callback stands for a machine without a spreadsheet program. The export then writes
    // no workbook at all, as the empty folder below confirms.
    options.open = {};
    EXPECT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::NotShown);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].text, QStringLiteral("系统没有安装excel"));
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(fake.messages.shown[0].icon, QMessageBox::Information);
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(ExportTest, AWorkbookNoProgramOpensIsKeptAndTheMessageSaysWhere) {
    ASSERT_TRUE(students.open());
    // The callback is still called and records the file, but reports failure. The result is the
    // same NotShown as without a callback; the difference is that the workbook exists.
    openSucceeds = false;
    EXPECT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::NotShown);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(readWorkbook(opened[0]).rows.size(), 1);
    ASSERT_EQ(fake.messages.texts(),
              QStringList(QStringLiteral("已导出到 %1。没有找到可打开电子表格的程序，请安装 "
                                         "LibreOffice Calc。")
                              .arg(QDir::toNativeSeparators(opened[0]))));
    EXPECT_EQ(fake.messages.shown[0].icon, QMessageBox::Information);
    EXPECT_FALSE(QApplication::overrideCursor());

    // the next export takes a name of its own beside it
    EXPECT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::NotShown);
    ASSERT_EQ(opened.size(), 2);
    // The first workbook still holds the plain name in the same folder, so the second gets " (2)"
    // and does not overwrite it.
    EXPECT_TRUE(opened[1].endsWith(u'/' + exportedGridName + QStringLiteral(" (2).xlsx")));
    EXPECT_TRUE(QFileInfo::exists(opened[0]));
}

TEST_F(ExportTest, AWorkbookThatCannotBeWrittenSaysSoAndLeavesNothing) {
    ASSERT_TRUE(students.open());
    // A plain file stands where the path needs a directory, so "file/folder" cannot be created,
    // whatever rights the test runs with.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    options.folder = folder.filePath(QStringLiteral("file/folder"));
    EXPECT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::NotWritten);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.startsWith(QStringLiteral("导出失败：")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(ExportTest, ClosedDatasetOrFailingDatasetEndsWithoutAWorkbook) {
    // The fixture leaves the dataset closed, which is what this first call needs.
    EXPECT_EQ(exportGridsToSpreadsheet({grid()}, options), ExportResult::DatasetClosed);
    ASSERT_TRUE(students.open());
    ExportGrid unknown = grid();
    unknown.columns << GridColumn{"nosuchfield", "x"};
    EXPECT_EQ(exportGridsToSpreadsheet({unknown}, options), ExportResult::Failed);
    EXPECT_TRUE(opened.isEmpty());
    // Neither result shows a message through `options`; telling the user is left to the caller, as
    // the helper in the next test does.
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(ExportTest, CallersHelperTellsThePanelOrExportsThroughTheDesktopOpener) {
    DatasetModel model(&students, columns);
    DataGrid view(&model);
    // The object name becomes the sheet name, which is checked on the second workbook.
    view.setObjectName(exportedGridName);
    QString panel;
    const auto showPanelText = [&](const QString& text) { panel = text; };
    const Services services = fake.services();
    // The fixed clock makes file names predictable: 08:30:05 appears as 08-30-05.
    fake.time.fixedNow = QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5));

    // `students` is still closed here, so the user gets the panel text and the desktop is not
    // asked to open a file.
    exportGridToExcel(exportGridOf(view), services, nullptr, showPanelText);
    EXPECT_EQ(panel, QStringLiteral("用户您好：当前没有数据记录可供输出"));
    EXPECT_TRUE(fake.desktop.opened.isEmpty());

    panel.clear();
    addStudent({"S1", "甲", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                "c1", "i1"});
    addStudent({"S2", "乙", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                "c2", "i2"});
    ASSERT_TRUE(students.open());
    // Starts on the first record so that the move to the last one, recNo 1 of two, can be seen.
    students.first();
    exportGridToExcel(exportGridOf(view), services, nullptr, showPanelText);
    EXPECT_TRUE(panel.isEmpty());
    ASSERT_EQ(fake.desktop.opened.size(), 1);
    EXPECT_EQ(readWorkbook(fake.desktop.opened[0].toLocalFile()).rows.size(), 3);
    // kept in the user's documents, named after the window and the time
    const QFileInfo written(fake.desktop.opened[0].toLocalFile());
    // No window is passed in this call, so the name starts with 导出; with a window its title takes
    // that place, as below.
    EXPECT_EQ(written.fileName(), QStringLiteral("导出 2026-12-15 08-30-05.xlsx"));
    EXPECT_EQ(written.path(), fake.desktop.documentsFolder());
    // The grid follows the dataset to its last record.
    EXPECT_EQ(students.recNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);

    // A desktop that opens nothing: the workbook stays, named after the window, and the
    // message says where it is.
    QWidget window;
    window.setWindowTitle(QStringLiteral("学生信息管理"));
    fake.desktop.accepts = false;
    exportGridToExcel(exportGridOf(view), services, &window, showPanelText);
    ASSERT_EQ(fake.desktop.opened.size(), 2);
    const QString kept = fake.desktop.opened[1].toLocalFile();
    EXPECT_EQ(QFileInfo(kept).fileName(), QStringLiteral("学生信息管理 2026-12-15 08-30-05.xlsx"));
    EXPECT_EQ(readWorkbook(kept).sheetNames, QStringList({exportedGridName}));
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.startsWith(
        QStringLiteral("已导出到 %1。").arg(QDir::toNativeSeparators(kept))));
}

namespace {

// Runs on the paged listing of its base fixture, which supplies `listing` and dropTable(), once
// for each engine.
class ExportOfUnreadablePagesTest : public test::PagedListingTest {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ExportOfUnreadablePagesTest, test::bothEngines(),
                         test::engineName);

TEST_P(ExportOfUnreadablePagesTest, StopsWithTheEnginesMessageAndLeavesNoWorkbook) {
    test::FakeServices fake;
    const ExportGrid grid{exportedGridName,
                          &listing,
                          {{QStringLiteral("b"), QStringLiteral("刷卡时间")},
                           {QStringLiteral("c"), QStringLiteral("卡号")}}};
    dropTable(); // the first page is kept: the export stops on a later one
    exportGridToExcel(grid, fake.services(), nullptr, [](const QString&) {});

    // Checked first, because an empty failure text would make the next comparison meaningless.
    ASSERT_FALSE(listing.readFailure().isEmpty());
    EXPECT_EQ(fake.messages.texts(), QStringList{listing.readFailure()});
    EXPECT_EQ(fake.messages.shown.value(0).icon, QMessageBox::Critical);
    EXPECT_TRUE(fake.desktop.opened.isEmpty());
    // The export began before the failing page was reached, so this shows that no partly written
    // workbook stays behind.
    EXPECT_TRUE(QDir(fake.desktop.documentsFolder())
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
    EXPECT_FALSE(QApplication::overrideCursor());
}
