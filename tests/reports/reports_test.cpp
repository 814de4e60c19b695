/*
 * Prepares reports from templates and checks the resulting pages item by item: texts, positions,
 * frames, page breaks and pictures. The list tests fill the student dataset, prepare, and then
 * also look at the dataset's cursor, which preparing must leave where it was. Further tests cover
 * the parts on their own: the arithmetic of expression cells, the saved file format with its
 * refusal of damaged input, and the choice of installed fonts. Positions are in page units with a
 * margin of 38, which is why that number recurs in the checks.
 */
#include "reportfixture.h"
#include "reports/reportexpression.h"
#include "reports/reportfonts.h"
#include "reports/reportpainter.h"
#include "reports/reportpreparer.h"
#include "students/studentlistreport.h"
#include "support/namedcases.h"
#include "terminals/pickupsignsheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>

using namespace zlv;
using zlv::test::renderForReview;
using zlv::test::StudentReportTest;

namespace {

// A fixed print date keeps the date lines in the expected texts the same on every run.
const QDate kPrintDate(2026, 12, 15);

// Gives copies of the items whose whole text equals `text`, in page order, and an empty list when
// there is none; a cell that merely contains the text does not count.
QList<PreparedItem> itemsWithText(const PreparedPage& page, const QString& text) {
    QList<PreparedItem> found;
    for (const PreparedItem& item : page.items)
        if (item.text == text)
            found << item;
    return found;
}

} // namespace

TEST(SignSheet, IsOnePageOfHeadingsOverTwentyThreeEmptyRuledRows) {
    // The sheet takes nothing from a dataset, so null is passed for it; its rows come from the
    // template alone.
    const PreparedReport report = prepareReport(pickUpSignSheetReport(), nullptr, kPrintDate);
    ASSERT_EQ(report.pages.size(), 1);
    const PreparedPage& page = report.pages[0];
    const QStringList texts = page.texts();
    EXPECT_EQ(texts.value(0), QStringLiteral("ZLV幼教管理系统之学生签到表"));
    EXPECT_EQ(texts.value(1), QStringLiteral("打印日期：2026-12-15"));

    const QStringList headings{"学生姓名", "性别",       "签到时间",  "学号",
                               "所在班级", "接送卡ID号", "未刷卡原因"};
    const QList<qreal> widths{73, 35, 139, 65, 73, 109, 105};
    // Title and date line make 2 items, and one heading row plus 23 empty rows of 7 cells make
    // 168, so 170 in all. The index arithmetic below relies on this count.
    ASSERT_EQ(page.items.size(), 2 + 7 * 24);
    // Without the title and the date, the cell of row r and column c is at r * 7 + c, with the
    // headings as row 0.
    const QList<PreparedItem> cells = page.items.mid(2);
    for (int column = 0; column < 7; ++column) {
        const PreparedItem& heading = cells[column];
        EXPECT_EQ(heading.text, headings[column]);
        EXPECT_EQ(heading.rect.height(), 21);
        EXPECT_EQ(heading.rect.width(), widths[column]);
        EXPECT_EQ(heading.frames, FrameAll);
    }
    // Row r of the table lies directly under row r - 1, 30 units high, every cell empty.
    for (int row = 1; row <= 23; ++row)
        for (int column = 0; column < 7; ++column) {
            // For row 1 and column 2 this is cells[9], and the cell above it is cells[2], a
            // heading.
            const PreparedItem& cell = cells[row * 7 + column];
            const PreparedItem& above = cells[(row - 1) * 7 + column];
            EXPECT_TRUE(cell.text.isEmpty());
            EXPECT_EQ(cell.frames, FrameAll);
            EXPECT_EQ(cell.rect.height(), 30);
            EXPECT_EQ(cell.rect.left(), above.rect.left());
            EXPECT_DOUBLE_EQ(cell.rect.top(), above.rect.bottom());
        }
    // The table is 21 + 23 * 30 = 711 units high and has to end above the bottom margin of 38, or
    // the sheet would need a second page.
    EXPECT_LE(cells.last().rect.bottom(), report.pageSize.height() - 38);
    renderForReview(report, QStringLiteral("kaoqinform_signsheet"));
}

TEST_F(StudentReportTest, ListShowsEveryStudentInTheDatasetOrderWithoutMovingTheCursor) {
    addStudents(3);
    // Sorting downwards makes the dataset's order differ from the order of its statement, so the
    // expected texts show which of the two the report follows.
    students.sortBy(students.fieldIndex(QStringLiteral("stuid")), Qt::DescendingOrder);
    // Record numbers count from 0, so this is the middle one of three. Preparing walks through all
    // the records and has to come back here; a cursor at either end would hide a wrong return.
    students.moveTo(1);
    const PreparedReport report = prepareReport(studentListReport(), &students, kPrintDate);
    EXPECT_EQ(students.recNo(), 1);
    EXPECT_EQ(students.state(), Dataset::State::Browse);

    ASSERT_EQ(report.pages.size(), 1);
    const QStringList texts = report.pages[0].texts();
    // The title comes first, then the eight headings, then each record's cells from left to right.
    // The state 在读 is what the fixture stores in 父亲民族, and the parents' cell joins two fields with
    // a blank. Card and ID numbers are stored too but not printed.
    const QStringList expected{"幼儿园学生信息列表",
                               "学号",
                               "姓名",
                               "性别",
                               "所在班级",
                               "状态",
                               "家长姓名",
                               "家庭电话",
                               "家庭住址",
                               "S0003",
                               "学生0003",
                               "男",
                               "大一班",
                               "在读",
                               "父0003 母0003",
                               "66000003",
                               "幸福路3号",
                               "S0002",
                               "学生0002",
                               "女",
                               "大一班",
                               "在读",
                               "父0002 母0002",
                               "66000002",
                               "幸福路2号",
                               "S0001",
                               "学生0001",
                               "男",
                               "大一班",
                               "在读",
                               "父0001 母0001",
                               "66000001",
                               "幸福路1号"};
    EXPECT_EQ(texts, expected);
}

TEST_F(StudentReportTest, LongListBreaksOntoMorePagesWithTheColumnHeadingsAgain) {
    addStudents(100);
    const PreparedReport report = prepareReport(studentListReport(), &students, kPrintDate);
    ASSERT_GE(report.pages.size(), 2);

    QStringList numbers;
    for (int p = 0; p < report.pages.size(); ++p) {
        const PreparedPage& page = report.pages[p];
        const QStringList texts = page.texts();
        // The title on the first page only; the headings at the top of every page.
        EXPECT_EQ(texts.contains(QStringLiteral("幼儿园学生信息列表")), p == 0);
        // On the first page the title takes index 0 and the headings start at 1; on later pages
        // they are the first texts.
        const int headingAt = p == 0 ? 1 : 0;
        EXPECT_EQ(texts.mid(headingAt, 2), QStringList({"学号", "姓名"})) << "page " << p;
        for (const PreparedItem& item : page.items) {
            EXPECT_LE(item.rect.bottom(), report.pageSize.height() - 38) << "page " << p;
            // Of the printed texts only the student numbers begin with a capital S, so this
            // gathers one entry per data row, in page order.
            if (item.text.startsWith(u'S'))
                numbers << item.text;
        }
    }
    ASSERT_EQ(numbers.size(), 100);
    // Index 0 must be S0001 and index 99 S0100. Comparing each position catches a row lost,
    // doubled or moved at a page break, which the count alone would not.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(numbers[i], QStringLiteral("S%1").arg(i + 1, 4, 10, QLatin1Char('0')));

    // Each page's first data row starts right under its headings.
    const PreparedPage& second = report.pages[1];
    const auto heading = itemsWithText(second, QStringLiteral("学号"));
    ASSERT_EQ(heading.size(), 1);
    // The first item beginning with S is the number cell of the page's first data row.
    const auto firstRow =
        std::find_if(second.items.begin(), second.items.end(),
                     [](const PreparedItem& i) { return i.text.startsWith(u'S'); });
    ASSERT_NE(firstRow, second.items.end());
    // Equal edges mean that the row neither overlaps the repeated headings nor leaves a gap below
    // them.
    EXPECT_DOUBLE_EQ(firstRow->rect.top(), heading[0].rect.bottom());
    renderForReview(report, QStringLiteral("stuinfofrm_list"));
}

TEST_F(StudentReportTest, PageFooterClosesEveryPageAtTheBottom) {
    addStudents(100);
    ReportTemplate list = studentListReport();
    // The cell starts 6 units down and is 24 high, so it ends exactly at the bottom of the 30 unit
    // band. That lets the test below compare the cell's bottom with the page's lower margin.
    list.addBand(BandKind::PageFooter, 30)
        .add(ReportItem::printDateCell({0, 6, 300, 24}, QStringLiteral("打印日期：")));
    const PreparedReport report = prepareReport(list, &students, kPrintDate);
    ASSERT_GE(report.pages.size(), 2);
    const qreal bottom = report.pageSize.height() - 38;
    for (const PreparedPage& page : report.pages) {
        // The footer is expected as the last item of its page, so the loop below stops one item
        // short and tests just those above it.
        const PreparedItem& footer = page.items.last();
        EXPECT_EQ(footer.text, QStringLiteral("打印日期：2026-12-15"));
        EXPECT_DOUBLE_EQ(footer.rect.bottom(), bottom);
        // Everything else has to end above the 30 units kept for the footer; otherwise a data row
        // would be printed over it.
        for (int i = 0; i + 1 < page.items.size(); ++i)
            EXPECT_LE(page.items[i].rect.bottom(), bottom - 30);
    }
}

TEST_F(StudentReportTest, TenThousandRowsPrepareIntoFullPages) {
    addStudents(10000);
    const PreparedReport report = prepareReport(studentListReport(), &students, kPrintDate);
    int rows = 0;
    // Counts one number cell per row over all pages. The order is not compared here, since S10000
    // sorts directly after S1000.
    for (const PreparedPage& page : report.pages)
        rows += int(std::count_if(page.items.begin(), page.items.end(),
                                  [](const PreparedItem& i) { return i.text.startsWith(u'S'); }));
    EXPECT_EQ(rows, 10000);
    // The cursor is back on the first record, where opening the dataset left it, even after a long
    // walk.
    EXPECT_EQ(students.recNo(), 0);
}

// A sheet for the current record only: a field in the title, a vertical caption, a picture, the
// fee-style arithmetic and the same cells for a closed dataset.
TEST_F(StudentReportTest, CurrentRecordSheetFillsFieldsExpressionsCaptionsAndPictures) {
    addStudents(2);
    QImage photo(40, 50, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    photo.save(&buffer, "JPG");
    // Sets the picture and the father's age straight in the database and leaves the mother's age
    // empty for the expression below. The open dataset still holds the old rows until refresh
    // reads them again.
    ASSERT_TRUE(
        db.exec(QStringLiteral("update student set pic = ?, 父亲年龄 = 31 where stuid = 'S0002'"),
                {jpeg})
            .ok);
    ASSERT_TRUE(students.refresh());
    // Makes S0002 the current record, the one with the picture and the age; the sheet prints the
    // current record alone, so the cursor decides what appears.
    ASSERT_TRUE(students.last());

    ReportTemplate sheet;
    sheet.title = QStringLiteral("幼儿园学生信息表");
    sheet.addBand(BandKind::ReportTitle, 40)
        .add(ReportItem::textCell({0, 0, 300, 30}, QStringLiteral("Zelvo--[name]之")));
    sheet.addBand(BandKind::MasterData, 200, DataRows::Current)
        .add(ReportItem::verticalCaption({0, 0, 30, 120}, QStringLiteral("个人简历")).framed())
        .add(ReportItem::fieldCell({30, 0, 100, 24}, QStringLiteral("stuid")))
        .add(ReportItem::expressionCell({30, 30, 100, 24},
                                        QStringLiteral("父亲年龄 * 2 - 母亲年龄 + 0.5")))
        .add(ReportItem::pictureCell({200, 0, 80, 100}, QStringLiteral("pic")));

    const PreparedReport report = prepareReport(sheet, &students, kPrintDate);
    ASSERT_EQ(report.pages.size(), 1);
    const auto& items = report.pages[0].items;
    // One title cell and the four cells of the data band, in the order they were added. The checks
    // below rely on these indexes.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].text, QStringLiteral("Zelvo--学生0002之"));
    // A vertical caption is prepared as one text with a line break between the characters.
    EXPECT_EQ(items[1].text, QStringLiteral("个\n人\n简\n历"));
    EXPECT_EQ(items[2].text, QStringLiteral("S0002"));
    // 31 * 2 is 62, minus 0 for the mother's age, plus 0.5 gives 62.5.
    EXPECT_EQ(items[3].text, QStringLiteral("62.5")); // an empty age counts as 0
    // The picture passes through as the bytes that were stored, without being encoded anew.
    EXPECT_EQ(items[4].picture, jpeg);
    // The margin of 38 is added to both axes, and the title band of 40 lies above the data band:
    // the cell at (30, 0) lands at (68, 78).
    EXPECT_EQ(items[2].rect.topLeft(), QPointF(38 + 30, 38 + 40));

    students.close();
    // Without an open dataset there is still one page, but the data band is left out with its
    // caption, and the field in the title becomes empty text.
    const PreparedReport closed = prepareReport(sheet, &students, kPrintDate);
    ASSERT_EQ(closed.pages.size(), 1);
    EXPECT_EQ(closed.pages[0].texts(), QStringList({"Zelvo--之"}));
}

namespace {

// One formula and its value; an empty `result` means that the formula must give no value at all,
// which is different from 0.
struct ExpressionCase {
    const char* name;
    const char* text;
    std::optional<double> result;
    // Shows the formula in test output in place of the raw bytes of the struct.
    friend void PrintTo(const ExpressionCase& c, std::ostream* out) { *out << c.text; }
};

// With the values set in the test, the first case is 100 + 50.5 + 0 - 20 = 130.5, the second 100 *
// 3 / 4 = 75 and the third -20 + 1 = -19. The rest fail as a whole: a formula that breaks off does
// not give the part already computed.
const ExpressionCase expressionCases[] = {
    {"AddsAndSubtractsFields", "studycharge + lifecharge + zacharge - backcharge", 130.5},
    {"BracketedFieldsAndParentheses", "[studycharge] * (2 + 1) / 4", 75},
    {"ALeadingMinus", "-backcharge + 1", -19},
    {"ADivisionByZeroGivesNothing", "studycharge / zacharge", std::nullopt},
    {"AFieldWithoutANumberGivesNothing", "studycharge + 备注", std::nullopt},
    {"AMissingOperandGivesNothing", "studycharge +", std::nullopt},
    {"AnOpenBracketGivesNothing", "(studycharge", std::nullopt},
    {"AnEmptyTextGivesNothing", "", std::nullopt},
};

class ReportExpressionOf : public ::testing::TestWithParam<ExpressionCase> {};
INSTANTIATE_TEST_SUITE_P(Cases, ReportExpressionOf, ::testing::ValuesIn(expressionCases),
                         zlv::test::caseName<ExpressionCase>);

} // namespace

TEST_P(ReportExpressionOf, EvaluatesArithmeticAndFailsSoftly) {
    // zacharge is 0 so that it can serve as a divisor, and 备注 stands for a field that is known but
    // holds no number.
    const QHash<QString, std::optional<double>> values{{"studycharge", 100},
                                                       {"lifecharge", 50.5},
                                                       {"zacharge", 0},
                                                       {"backcharge", 20},
                                                       {"备注", std::nullopt}};
    // The expression asks for fields by name through this function; a name missing from the table
    // gives no number either.
    const auto value = [&](const QString& f) { return values.value(f, std::nullopt); };
    const ExpressionCase& c = GetParam();
    // The texts are UTF-8 because one of them names a Chinese field. The expected numbers have
    // exact binary forms, so comparing them for equality is sound.
    EXPECT_EQ(ReportExpression(QString::fromUtf8(c.text)).evaluate(value), c.result) << c.text;
}

TEST(PreparedReport, SavesAndLoadsItsOwnFormatAndRefusesOtherFiles) {
    PreparedReport report = prepareReport(pickUpSignSheetReport(), nullptr, kPrintDate);
    // The bytes 0xff and 0xd8 are not valid UTF-8, so the picture would come back changed if it
    // were saved as plain text. The length is given explicitly and counts the two bytes and the
    // four letters.
    report.pages[0].items[0].picture = QByteArray("\xff\xd8jpeg", 6);
    // A page without items has to survive the round trip as well, and not be dropped as empty.
    report.pages << PreparedPage{};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.zrp"));
    ASSERT_TRUE(report.save(file));
    const std::optional<PreparedReport> loaded = PreparedReport::load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->title, report.title);
    EXPECT_EQ(loaded->pageSize, report.pageSize);
    ASSERT_EQ(loaded->pages.size(), 2);
    const auto& a = report.pages[0].items;
    const auto& b = loaded->pages[0].items;
    // Equal lengths first, because the loop uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].rect, b[i].rect);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].font, b[i].font);
        EXPECT_EQ(a[i].alignment, b[i].alignment);
        EXPECT_EQ(a[i].frames, b[i].frames);
        EXPECT_EQ(a[i].picture, b[i].picture);
    }

    QFile other(dir.filePath(QStringLiteral("other.zrp")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Well-formed JSON with a size but a foreign format name: the name alone is enough to refuse
    // the file.
    other.write("{\"format\":\"something else\",\"width\":10,\"height\":10}");
    other.close();
    EXPECT_FALSE(PreparedReport::load(other.fileName()));
    EXPECT_FALSE(PreparedReport::load(dir.filePath(QStringLiteral("missing.zrp"))));
}

TEST(PreparedReport, ADamagedOrForeignFileLoadsAsNothingNeverAsPartOfAReport) {
    // A complete item that the cases below damage one value at a time. Its picture is base64: the
    // four characters "/9j/" decode to the three bytes ff d8 ff.
    const QByteArray item = R"({"rect":[10,20,300,24],"text":"名册","family":"宋体","points":10.5,)"
                            R"("bold":true,"align":132,"frames":15,"wrap":false,"picture":"/9j/"})";
    // Wraps the items into a whole document with one page, so that a case differs from a valid
    // file only in what it changes.
    auto file = [](const QByteArray& items) {
        return R"({"format":"zlv-prepared-report/1","title":"学生名册","width":793.7,)"
               R"("height":1122.5,"pages":[[)" +
               items + "]]}";
    };
    // The undamaged document has to load first; otherwise the refusals below could come from a
    // mistake in the sample instead of the damage.
    const QByteArray whole = file(item + ',' + item);
    const std::optional<PreparedReport> loaded = PreparedReport::fromJson(whole);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->pages.size(), 1);
    EXPECT_EQ(loaded->pages[0].items.size(), 2);
    EXPECT_EQ(loaded->pages[0].items[0].picture, QByteArray("\xff\xd8\xff", 3));

    // Puts an intact item before the damaged one, so a loader that kept what it could read would
    // return a page with one item and fail the test. A pattern that is not found leaves the
    // document valid, which fails the test too.
    auto damaged = [&](const char* from, const char* to) {
        QByteArray changed = item;
        changed.replace(from, to);
        return file(item + ',' + changed);
    };
    // Covers broken syntax, missing values, wrong types and numbers out of range, in items as well
    // as in the page list and the document's own values. In the frames case, 16 sets a bit above
    // the four that 15 covers.
    const QList<QByteArray> cases = {
        whole.left(whole.size() / 2),                    // cut off
        whole.left(whole.size() - 1),                    // cut off at the very end
        file(item + ",17"),                              // an item that is no object
        file(item + ",{}"),                              // an item without values
        damaged("[10,20,300,24]", "[10,20,300]"),        // three numbers for a rectangle
        damaged("[10,20,300,24]", "[10,20,-300,24]"),    // negative width
        damaged("[10,20,300,24]", "[10,20,1e300,24]"),   // beyond any page
        damaged("[10,20,300,24]", "[10,\"20\",300,24]"), // a text for a number
        damaged("\"points\":10.5", "\"points\":0"),
        damaged("\"points\":10.5", "\"points\":1e9"),
        damaged("\"align\":132", "\"align\":1048576"), // not an alignment
        damaged("\"align\":132", "\"align\":1.5"),
        damaged("\"frames\":15", "\"frames\":16"),
        damaged("\"text\":\"名册\"", "\"text\":7"),
        damaged("\"bold\":true", "\"bold\":1"),
        damaged("\"/9j/\"", "\"not base64!\""),
        damaged("\"/9j/\"", "\"\""), // a picture without bytes
        file(item).replace("\"pages\":[[", "\"pages\":[{},["),
        file(item).replace("\"width\":793.7", "\"width\":0"),
        file(item).replace("\"title\":\"学生名册\"", "\"title\":null"),
    };
    // Each document must give nothing at all; the JSON is printed on failure because the cases
    // have no names.
    for (const QByteArray& json : cases)
        EXPECT_FALSE(PreparedReport::fromJson(json)) << json.constData();
}

TEST(ReportFonts, ChineseFacesMapToAnInstalledFont) {
    for (const QString& family : {QStringLiteral("宋体"), QStringLiteral("黑体")}) {
        const QString installed = installedFamily(family);
        EXPECT_TRUE(QFontDatabase::hasFamily(installed)) << installed.toStdString();
        // An installed family is not enough: without Simplified Chinese in its writing systems the
        // printed texts could lack their characters.
        EXPECT_TRUE(
            QFontDatabase::writingSystems(installed).contains(QFontDatabase::SimplifiedChinese));
    }
    const QFont f = reportFont({QStringLiteral("黑体"), 12, true});
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. QFont gives -1 here for a font
    // sized in points, so the size has to be set in pixels.
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_TRUE(f.bold());
}
