/*
 * Tests a writer of Jet 4 database files by writing small files into a temporary directory and
 * reading them back with mdbtools, whose output is turned into lists of strings and compared with
 * the rows that went in. Where exported text cannot show what was stored, the tests look lower: at
 * the raw bytes of the file, at mdbtools' row dump, or at the header through inspectJetHeader. The
 * helpers come first, then a fixture that owns the directory, then the tests. Data flows from
 * JetTable values through writeJetFile to a path, and from there through runMdbTool to the
 * expectations. The tests are independent of each other, since each gets its own fixture and
 * directory.
 */
#include "jet/jetheader.h"
#include "support/jetwriter.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

// Failures show text as text; long values are cut short.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << (text.size() > 80 ? text.left(80) + QStringLiteral("...") : text).toStdString()
         << "\" (" << text.size() << " characters)";
}

using namespace zlv;
using namespace zlv::test;

namespace {

// mdb-export is asked for fields and rows split by control characters no test value holds, no
// quoting, hex for bytes and this text for nulls, so every value can be compared as it stands.
const QString kFieldSeparator = QStringLiteral("\x1f");
const QString kRowSeparator = QStringLiteral("\x1e");
const QString kNull = QStringLiteral("<null>");

// The standard output of one of mdbtools' programs, which read the files independently of the
// writer. A missing program or a failed run fails the test.
QString
runMdbTool(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    // Checked apart from the run itself, so that a machine without mdbtools gets a message saying
    // what to install rather than a bare start failure.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        // ADD_FAILURE records the failure but does not stop the test. The caller goes on with an
        // empty string, so its comparisons may fail as well; the first message is the one to read.
        ADD_FAILURE() << program.toStdString()
                      << " is not installed: these tests read the files back with mdbtools "
                         "(install the mdbtools package)";
        return {};
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The two-minute limit keeps a hanging program from blocking the run. The exit code counts
    // only after a normal exit, so a crash is tested for before it.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(u' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    // Error output is kept out of the result and shows up only in the failure message. Table names
    // and values are decoded as UTF-8, which the Chinese test data depends on.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The option -1 prints one name per line, in the order mdb-tables lists them. Skipping empty parts
// drops the piece after the last newline. Extra options such as -S go before the file name.
QStringList tableNames(const QString& file, const QStringList& options = {}) {
    return runMdbTool(QStringLiteral("mdb-tables"),
                      options + QStringList{QStringLiteral("-1"), file})
        .split(u'\n', Qt::SkipEmptyParts);
}

// The fields of each row as text, without a header because of -H. Callers compare the result with
// literal strings, so a change to the date format, the null text or the byte format here changes
// what the tests must expect.
QList<QStringList> exportedRows(const QString& file, const QString& table) {
    QString out =
        runMdbTool(QStringLiteral("mdb-export"),
                   {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-d"),
                    kFieldSeparator, QStringLiteral("-R"), kRowSeparator, QStringLiteral("-0"),
                    kNull, QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                    QStringLiteral("-b"), QStringLiteral("hex"), file, table});
    // Rows end with the separator, so one is left over at the end. Without this cut, split would
    // add a last row holding a single empty field: "1\x1e2\x1e" would give three rows instead of
    // two.
    if (out.endsWith(kRowSeparator))
        out.chop(1);
    QList<QStringList> rows;
    // Splitting an empty string gives one empty piece, not none, so a table without rows needs
    // this check to come back as an empty list.
    if (!out.isEmpty())
        for (const QString& row : out.split(kRowSeparator))
            rows << row.split(kFieldSeparator);
    return rows;
}

// Upper case matches the digits mdb-export prints with -b hex, so the bytes 01 fe 7f compare as
// "01FE7F".
QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The columns mdb-schema shows for a table, "name: type" each.
QStringList schemaColumns(const QString& file, const QString& table,
                          const QString& backend = QStringLiteral("access")) {
    // The name may stand in brackets, as for the access backend, or in double quotes, as for
    // postgres. The type is matched lazily so that the comma and blanks after it stay out: a tab,
    // then "[Name] Text (20)," becomes "Name: Text (20)".
    static const QRegularExpression column(QStringLiteral(R"(^\s*[\["](.+)[\]"]\s+(.+?),?\s*$)"));
    QStringList columns;
    const QString schema =
        runMdbTool(QStringLiteral("mdb-schema"), {QStringLiteral("-T"), table, file, backend});
    // Column lines are indented with a tab. Requiring it keeps other statements of the schema out
    // of the list even if the pattern happens to match them.
    for (const QString& line : schema.split(u'\n'))
        if (const auto match = column.match(line); match.hasMatch() && line.startsWith(u'\t'))
            columns << match.captured(1) + QStringLiteral(": ") + match.captured(2);
    return columns;
}

// The rows of a table as mdbtools cracked them, byte for byte, from its row dump. Only rows of
// the given size are kept, which leaves out the catalog's.
QList<QByteArray> dumpedRows(const QString& file, const QString& table, int rowSize) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This setting makes mdbtools print each row it cracks as a hex dump, to the same output as
    // the exported values. It goes into a copy of the environment, so other runs are not affected.
    environment.insert(QStringLiteral("MDBOPTS"), QStringLiteral("debug_row"));
    const QString out =
        runMdbTool(QStringLiteral("mdb-export"), {QStringLiteral("-H"), file, table}, environment);
    // A dump line is a number followed by "x", two blanks and 48 characters: sixteen bytes at two
    // digits and a blank each. A shorter last line is filled with blanks, which fromHex skips.
    static const QRegularExpression dumpLine(QStringLiteral(R"(^\s*\d+x  (.{48}))"));
    QList<QByteArray> rows;
    QByteArray current;
    // Dump lines in succession build up one row, and the first other line closes it. The empty
    // piece that split leaves after the final newline also closes a dump that ends the output.
    for (const QString& line : out.split(u'\n')) {
        if (const auto match = dumpLine.match(line); match.hasMatch()) {
            current += QByteArray::fromHex(match.captured(1).toLatin1());
        } else if (!current.isEmpty()) {
            // Rows of other sizes are dropped silently, so a wrong rowSize shows as missing rows,
            // not as an error.
            if (current.size() == rowSize)
                rows << current;
            current.clear();
        }
    }
    return rows;
}

JetFileOptions textCompression(bool compress) {
    JetFileOptions options;
    options.compressText = compress;
    return options;
}

// An empty password means none: the header test expects hasPassword to be false for a file written
// with protection({}, true).
JetFileOptions protection(const QString& password, bool encrypted) {
    JetFileOptions options;
    options.password = password;
    options.encrypted = encrypted;
    return options;
}

// Gives each test a directory of its own. googletest builds a new fixture for each test, so files
// with the same name in different tests do not meet.
class JetWriterTest : public ::testing::Test {
protected:
    // Writes the tables and returns the path even if writing failed. The check is an EXPECT
    // because googletest's ASSERT macros return without a value and cannot be used in a function
    // that returns one. A test that writes several files and wants to keep them must pass
    // different names.
    QString write(const QList<JetTable>& tables, const JetFileOptions& options = {},
                  const QString& name = QStringLiteral("office.mdb")) {
        const QString path = m_dir.filePath(name);
        const QString error = writeJetFile(path, tables, options);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return path;
    }
    // Names a file in the directory without creating it, for tests that need a missing file or
    // write one themselves.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    // Deletes the directory and its files when the fixture is destroyed, so paths from write()
    // must not be used after the test.
    QTemporaryDir m_dir;
};

// One column for each type under test. The rows and expected lists in the schema and export tests
// match these columns by position, so a column added or moved here must be added or moved there
// too. The numbers are the sizes that Binary and Text columns need.
const QList<JetColumn> kEveryType = {
    {QStringLiteral("Present"), JetType::Boolean},  {QStringLiteral("Grade"), JetType::Byte},
    {QStringLiteral("Seats"), JetType::SmallInt},   {QStringLiteral("Visits"), JetType::Integer},
    {QStringLiteral("Id"), JetType::AutoIncrement}, {QStringLiteral("Fee"), JetType::Money},
    {QStringLiteral("Height"), JetType::Single},    {QStringLiteral("Weight"), JetType::Double},
    {QStringLiteral("Born"), JetType::DateTime},    {QStringLiteral("Card"), JetType::Binary, 8},
    {QStringLiteral("Name"), JetType::Text, 20},    {QStringLiteral("Photo"), JetType::Ole},
    {QStringLiteral("Remark"), JetType::Memo},
};

TEST_F(JetWriterTest, ToolsListTheUserTablesAndTheCatalogAsSystemTable) {
    const QString file = write(
        {JetTable::withRows(QStringLiteral("Swipes"), {{QStringLiteral("No"), JetType::Integer}},
                            {{1}}),
         JetTable::withRows(QString::fromUtf8("学生名单"),
                            {{QStringLiteral("Name"), JetType::Text}}, {}),
         JetTable::withRows(QStringLiteral("Empty"), {{QStringLiteral("X"), JetType::Memo}}, {})});

    // Tables are expected in the order they were written, including the two without rows.
    EXPECT_EQ(tableNames(file),
              (QStringList{QStringLiteral("Swipes"), QString::fromUtf8("学生名单"),
                           QStringLiteral("Empty")}));
    // With -S the system tables are listed too, so MSysObjects shows up here and must be missing
    // above. That proves the catalog entry is flagged as a system table.
    EXPECT_EQ(tableNames(file, {QStringLiteral("-S")}),
              (QStringList{QStringLiteral("MSysObjects"), QStringLiteral("Swipes"),
                           QString::fromUtf8("学生名单"), QStringLiteral("Empty")}));
    EXPECT_EQ(runMdbTool(QStringLiteral("mdb-ver"), {file}).trimmed(), QStringLiteral("JET4"));
}

TEST_F(JetWriterTest, SchemaShowsEveryColumnWithItsType) {
    const QString file = write({JetTable::withRows(QStringLiteral("Child"), kEveryType, {})});

    // mdbtools uses Access's names, which are one step off from JetType's: SmallInt shows as
    // Integer and Integer as Long Integer. Id looks just like Visits here, which is why the
    // postgres schema is read as well.
    EXPECT_EQ(schemaColumns(file, QStringLiteral("Child")),
              (QStringList{
                  QStringLiteral("Present: Boolean NOT NULL"),
                  QStringLiteral("Grade: Byte"),
                  QStringLiteral("Seats: Integer"),
                  QStringLiteral("Visits: Long Integer"),
                  QStringLiteral("Id: Long Integer"),
                  QStringLiteral("Fee: Currency"),
                  QStringLiteral("Height: Single"),
                  QStringLiteral("Weight: Double"),
                  QStringLiteral("Born: DateTime"),
                  QStringLiteral("Card: Binary"),
                  QStringLiteral("Name: Text (20)"),
                  QStringLiteral("Photo: OLE (255)"),
                  QStringLiteral("Remark: Memo/Hyperlink (255)"),
              }));
    // The auto-number flag shows where a backend has a type for it.
    const QStringList postgres =
        schemaColumns(file, QStringLiteral("Child"), QStringLiteral("postgres"));
    // The postgres backend writes names in lower case and in quotes, hence "id" for Id.
    EXPECT_TRUE(postgres.contains(QStringLiteral("id: SERIAL")))
        << postgres.join(u'|').toStdString();
    // The counterpart to the check above: a plain integer column must not carry the auto-number
    // flag.
    EXPECT_TRUE(postgres.contains(QStringLiteral("visits: INTEGER")))
        << postgres.join(u'|').toStdString();
}

TEST_F(JetWriterTest, ExportShowsEveryValueOfEveryTypeAndNulls) {
    // The first two rows hold the largest and smallest integers of each size, the third nulls
    // alone. The smallest 32-bit value is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int. Byte arrays get explicit lengths, since "\x00\x01\x02\xff"
    // would otherwise end at its first byte.
    const QString file = write({JetTable::withRows(
        QStringLiteral("Child"), kEveryType,
        {
            {true, 255, -32768, 2147483647, 1, 1234.5678, 1.5, 3.25,
             QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)), QByteArray("\x01\xfe\x7f", 3),
             QString::fromUtf8("王小明"), QByteArray("\x00\x01\x02\xff", 4),
             QString::fromUtf8("入园须知")},
            {false, 0, 32767, -2147483647 - 1, 7, -0.01, -0.125, -1e-3, QDate(2023, 9, 1),
             QByteArray("\xff", 1), QStringLiteral("Tom"), QByteArray(""), QString()},
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        })});

    // A null Boolean comes back as 0, as the column is NOT NULL. Money shows four decimals, so
    // -0.01 becomes -0.0100, and a date without a time shows midnight. An empty OLE value stays an
    // empty field, distinct from the null in the row below.
    EXPECT_EQ(exportedRows(file, QStringLiteral("Child")),
              (QList<QStringList>{
                  {"1", "255", "-32768", "2147483647", "1", "1234.5678", "1.5", "3.25",
                   "2024-03-01 08:15:30", "01FE7F", QString::fromUtf8("王小明"), "000102FF",
                   QString::fromUtf8("入园须知")},
                  // mdbtools shows an empty memo (or text) as null.
                  {"0", "0", "32767", "-2147483648", "7", "-0.0100", "-0.125", "-0.001",
                   "2023-09-01 00:00:00", "FF", "Tom", "", kNull},
                  {"0", kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull,
                   kNull},
              }));
}

// Writes the same words with compression on and off, then looks for their exact bytes in the file.
// The export alone could not tell the two forms apart, because mdbtools expands compressed text.
TEST_F(JetWriterTest, TextIsCompressedWhereJetCompressesIt) {
    struct Case {
        QString text;
        QByteArray compressed; // how the value lies in the file when compression is on
    };
    // Compressed text starts with ff fe and takes one byte per character; a 00 byte switches to
    // two-byte characters and back. "Zoë" takes 2 + 3 = 5 bytes instead of 6. "ABC 班级" takes 2 + 4
    // + 1 + 4 = 11 instead of 12. "Ab" would take 4 either way and stays as it is. The low byte of
    // U+4E00 would be taken for a switch.
    const QList<Case> cases = {
        {QStringLiteral("Zoë"), QByteArray::fromHex("fffe5a6feb")},
        {QString::fromUtf8("ABC 班级"), QByteArray::fromHex("fffe41424320"
                                                            "00ed73a77e")},
        {QString::fromUtf8("班级 Class A"), QByteArray::fromHex("fffe"
                                                                "00ed73a77e"
                                                                "00"
                                                                "20436c6173732041")},
        // Not shorter compressed, and a character with a zero low byte (U+4E00) cannot be.
        {QStringLiteral("Ab"), QByteArray::fromHex("41006200")},
        {QString::fromUtf8("大一班 Class"), QByteArray::fromHex("2759004eed73"
                                                                "200043006c006100730073")},
    };
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "compressed" : "not compressed");
        QList<QVariantList> rows;
        for (const Case& c : cases)
            rows << QVariantList{c.text};
        const QString file =
            write({JetTable::withRows(QStringLiteral("Words"),
                                      {{QStringLiteral("Entry"), JetType::Text}}, rows)},
                  textCompression(compress), compress ? "on.mdb" : "off.mdb");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QList<QStringList> expected;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            expected << QStringList{c.text};
            // The plain form is two bytes per character, low byte first. The bytes come straight
            // from memory, so they match the file on a little-endian machine.
            QByteArray ucs2(reinterpret_cast<const char*>(c.text.utf16()), c.text.size() * 2);
            // The search covers the whole file rather than the row, so it shows that the form
            // occurs, not where. For the last two words both forms are the same bytes.
            EXPECT_TRUE(bytes.contains(compress ? c.compressed : ucs2))
                << c.text.toStdString() << (compress ? " compressed" : " uncompressed");
        }
        EXPECT_EQ(exportedRows(file, QStringLiteral("Words")), expected) << compress;
    }
}

// Covers the ways a memo can be stored, from a few characters to a chain of pages, all in one
// table so that the values also share pages.
TEST_F(JetWriterTest, MemosInlineOnOneLongValuePageAndChainedComeBackWhole) {
    const QStringList memos = {
        QString::fromUtf8("短备注"),
        QString(1000, u'a'),                         // compressed, one row of a long-value page
        QString::fromUtf8("班级活动").repeated(375), // 3,000 bytes, one row of a long-value page
        QString(3000, u'b'),                         // too long to compress: two chained pages
        QString::fromUtf8("晨检记录、午睡情况。").repeated(900), // 18,000 bytes: five pages
        QString(),
    };
    QList<QVariantList> rows;
    for (const QString& memo : memos)
        rows << QVariantList{memo};
    // Long-value pages hold several values: six more on the same pages as the first.
    for (int i = 0; i < 6; ++i)
        rows << QVariantList{QString(900, QChar(u'c' + i))};
    const QString file = write({JetTable::withRows(
        QStringLiteral("Notes"), {{QStringLiteral("Text"), JetType::Memo}}, rows)});

    // Built from the rows that were written, so a memo added above needs no change here.
    QList<QStringList> expected;
    for (const QVariantList& row : rows) // mdbtools shows an empty memo as null
        expected << QStringList{row[0].toString().isEmpty() ? kNull : row[0].toString()};
    EXPECT_EQ(exportedRows(file, QStringLiteral("Notes")), expected);
}

TEST_F(JetWriterTest, OleValuesOfEverySizeComeBackByteForByte) {
    QByteArray photo(100 * 1024, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by definition. Bits 16 to 23 are taken because the low bits of
    // such a generator repeat after short periods.
    quint32 seed = 12345;
    for (char& byte : photo) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    // The sizes run from nothing to 100 KiB. The last two differ by a single byte in length and
    // are cut from opposite ends of the photo, so their contents differ too.
    const QList<QByteArray> values = {QByteArray(),      QByteArray("\xff\xd8\x00\x01", 4),
                                      photo.left(3000),  photo,
                                      photo.right(4076), photo.left(4077)};
    QList<QVariantList> rows;
    QList<QStringList> expected;
    // The number in the first column ties each picture to its row, so values that were swapped are
    // noticed.
    for (qsizetype i = 0; i < values.size(); ++i) {
        rows << QVariantList{int(i), values[i]};
        expected << QStringList{QString::number(i), hex(values[i])};
    }
    const QString file = write({JetTable::withRows(
        QStringLiteral("Photos"),
        {{QStringLiteral("No"), JetType::Integer}, {QStringLiteral("Picture"), JetType::Ole}},
        rows)});

    EXPECT_EQ(exportedRows(file, QStringLiteral("Photos")), expected);
}

TEST_F(JetWriterTest, DatesWithAndWithoutTimeOfDay) {
    struct Case {
        QVariant value;
        QString shown; // by mdb-export
        double stored; // Jet's value, as mdbtools finds it in the row
    };
    // mdbtools 1.0 does not convert values below zero (before 1899-12-30): it prints a zeroed
    // date for them, so those are checked by their stored value alone.
    const QString beforeEpoch = QStringLiteral("1900-01-00 00:00:00");
    // Jet counts days from 1899-12-30, with the time of day as a fraction. Before that day the
    // fraction still counts away from zero: 06:00 on 1899-12-29 is -1 - 0.25 = -1.25, not -0.75.
    // The times are quarters or halves of a day, which a double holds exactly, so the stored
    // values can be compared for equality.
    const QList<Case> cases = {
        {QDate(2023, 9, 1), QStringLiteral("2023-09-01 00:00:00"), 45170.0},
        {QDateTime(QDate(2024, 2, 29), QTime(18, 0)), QStringLiteral("2024-02-29 18:00:00"),
         45351.75},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), QStringLiteral("1900-01-01 12:00:00"), 2.5},
        {QDate(1899, 12, 31), QStringLiteral("1899-12-31 00:00:00"), 1.0},
        {QDateTime(QDate(1899, 12, 30), QTime(6, 0)), QStringLiteral("1899-12-30 06:00:00"), 0.25},
        {QDate(1899, 12, 29), beforeEpoch, -1.0},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), beforeEpoch, -1.25},
        {QDateTime(QDate(1800, 1, 1), QTime(18, 0)), beforeEpoch, -36522.75},
    };
    QList<QVariantList> rows;
    for (const Case& c : cases)
        rows << QVariantList{c.value};
    const QString file = write({JetTable::withRows(
        QStringLiteral("Days"), {{QStringLiteral("At"), JetType::DateTime}}, rows)});

    QList<QStringList> shown;
    QList<double> stored;
    for (const Case& c : cases) {
        shown << QStringList{c.shown};
        stored << c.stored;
    }
    EXPECT_EQ(exportedRows(file, QStringLiteral("Days")), shown);
    // A row of one date: the column count, the eight bytes of the value, the null mask.
    QList<double> found;
    // The size of 11 bytes picks out this table's rows, and the offset of 2 skips the column
    // count. Jet stores the double low byte first, whatever the machine.
    for (const QByteArray& row : dumpedRows(file, QStringLiteral("Days"), 2 + 8 + 1))
        found << qFromLittleEndian<double>(row.constData() + 2);
    EXPECT_EQ(found, stored);
}

TEST_F(JetWriterTest, TableWithoutRowsExportsOnlyItsHeader) {
    const QString file = write({JetTable::withRows(
        QStringLiteral("Nobody"),
        {{QStringLiteral("Name"), JetType::Text}, {QStringLiteral("Born"), JetType::DateTime}},
        {})});

    EXPECT_TRUE(exportedRows(file, QStringLiteral("Nobody")).isEmpty());
    // This run leaves out -H and the separators, so mdb-export prints its header with commas and a
    // newline. It shows that the columns are readable even though there are no rows.
    EXPECT_EQ(runMdbTool(QStringLiteral("mdb-export"), {file, QStringLiteral("Nobody")}),
              QStringLiteral("Name,Born\n"));
}

TEST_F(JetWriterTest, RowsOverManyPagesComeBackInOrder) {
    // Some 900 data pages: more than the 512 an inline usage map covers.
    JetTable table{QStringLiteral("Swipes"),
                   {{QStringLiteral("No"), JetType::Integer},
                    {QStringLiteral("Who"), JetType::Text},
                    {QStringLiteral("At"), JetType::DateTime}},
                   9000,
                   [](qint64 row) {
                       // Makes a row on demand from its number. The writer calls it and so does
                       // the test below, so it must return the same values each time. The last
                       // row, 8999, has a text of 6 × 40 = 240 characters; a fifth digit would
                       // make it 280, more than the 255 a text column holds.
                       return QVariantList{
                           row, QString::fromUtf8("刷卡%1").arg(row).repeated(40),
                           QDateTime(QDate(2024, 1, 1), QTime(7, 0)).addSecs(row * 61)};
                   }};
    const QString file = write({table});
    // Guards the point of the test: if the rows were made smaller, the file could fit in 512 pages
    // of 4,096 bytes and the larger usage map would go untested.
    EXPECT_GT(QFile(file).size(), 512 * 4096);

    QList<QStringList> expected;
    for (qint64 row = 0; row < table.rowCount; ++row) {
        const QVariantList values = table.row(row);
        expected << QStringList{values[0].toString(), values[1].toString(),
                                values[2].toDateTime().toString(u"yyyy-MM-dd HH:mm:ss")};
    }
    EXPECT_EQ(exportedRows(file, QStringLiteral("Swipes")), expected);
}

TEST_F(JetWriterTest, ManyTablesAndDefinitionsOverSeveralPagesAreRead) {
    // 200 columns take three table definition pages; 40 tables more than a page of usage maps.
    QList<JetColumn> wide;
    QVariantList values;
    QStringList shown;
    // Even columns are text and odd ones numbers. Both export as the same digits, so one list of
    // strings serves for the two kinds. The longest text, "198", fits the column size of 4.
    for (int i = 0; i < 200; ++i) {
        wide << JetColumn{QStringLiteral("Column_%1").arg(i, 3, 10, QChar(u'0')),
                          i % 2 ? JetType::SmallInt : JetType::Text, 4};
        values << (i % 2 ? QVariant(i) : QVariant(QString::number(i)));
        shown << QString::number(i);
    }
    QList<JetTable> tables{JetTable::withRows(QStringLiteral("Wide"), wide, {values, values})};
    QStringList names{QStringLiteral("Wide")};
    // Each table holds its own number and that number plus 100, so Class39 must give 39 and 139.
    // Rows read from another table's pages would give other numbers.
    for (int t = 0; t < 40; ++t) {
        names << QStringLiteral("Class%1").arg(t);
        tables << JetTable::withRows(names.back(), {{QStringLiteral("No"), JetType::Integer}},
                                     {{t}, {t + 100}});
    }
    const QString file = write(tables);

    EXPECT_EQ(tableNames(file), names);
    EXPECT_EQ(schemaColumns(file, QStringLiteral("Wide")).size(), 200);
    // The last column lies at the end of the definition, so reading it correctly needs the whole
    // chain of pages.
    EXPECT_EQ(schemaColumns(file, QStringLiteral("Wide")).back(),
              QStringLiteral("Column_199: Integer"));
    EXPECT_EQ(exportedRows(file, QStringLiteral("Wide")), (QList<QStringList>{shown, shown}));
    EXPECT_EQ(exportedRows(file, QStringLiteral("Class39")),
              (QList<QStringList>{{QStringLiteral("39")}, {QStringLiteral("139")}}));
}

TEST_F(JetWriterTest, EncryptedFileWithPasswordIsStillReadByMdbtools) {
    // The memo of 5,000 characters is too long for one page, so the encrypted file includes
    // chained long-value pages as well as the row itself. No password is passed to mdbtools.
    const QString file =
        write({JetTable::withRows(QStringLiteral("Staff"),
                                  {{QStringLiteral("Name"), JetType::Text},
                                   {QStringLiteral("Note"), JetType::Memo}},
                                  {{QString::fromUtf8("李老师"), QString(5000, u'n')}})},
              protection(QStringLiteral("园长2024"), true));

    EXPECT_EQ(tableNames(file), QStringList{QStringLiteral("Staff")});
    EXPECT_EQ(exportedRows(file, QStringLiteral("Staff")),
              (QList<QStringList>{{QString::fromUtf8("李老师"), QString(5000, u'n')}}));
}

TEST_F(JetWriterTest, InspectJetHeaderTellsPlainPasswordAndEncryptedFilesApart) {
    const QList<JetTable> tables = {
        JetTable::withRows(QStringLiteral("T"), {{QStringLiteral("X"), JetType::Integer}}, {{1}})};
    struct Case {
        const char* name;
        JetFileOptions options;
        bool encrypted;
        bool hasPassword;
    };
    // Password and encryption are tried alone, together and not at all, so that neither flag can
    // be derived from the other. The passwords of one and twenty characters test a short and a
    // long one.
    const QList<Case> cases = {
        {"plain", {}, false, false},
        {"password", protection(QStringLiteral("abc"), false), false, true},
        {"one character", protection(QStringLiteral("园"), false), false, true},
        {"twenty characters", protection(QString(20, u'z'), false), false, true},
        {"encrypted", protection({}, true), true, false},
        {"both", protection(QStringLiteral("abc"), true), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(tables, c.options, QString::fromLatin1(c.name) + ".mdb");
        const JetHeader header = inspectJetHeader(file);
        EXPECT_EQ(header.kind, JetFileKind::Jet4) << c.name;
        EXPECT_EQ(header.encrypted, c.encrypted) << c.name;
        EXPECT_EQ(header.hasPassword, c.hasPassword) << c.name;
    }
}

TEST_F(JetWriterTest, InspectJetHeaderTellsVersionsAndRejectsOtherFiles) {
    // Builds the start of a database file: four fixed bytes, the engine name at offset 4, the
    // version at 0x14 with its low byte first, and zeros elsewhere. The engine must supply 16
    // bytes, which is why the names below have 15 characters and a written-out zero.
    const auto page = [](const char* engine, quint32 version, int size) {
        QByteArray bytes(size, '\0');
        bytes.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
        bytes.replace(4, 16, QByteArray(engine, 16));
        qToLittleEndian(version, bytes.data() + 0x14);
        return bytes;
    };
    QFile written(write(
        {JetTable::withRows(QStringLiteral("T"), {{QStringLiteral("X"), JetType::Integer}}, {})}));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray jet4 = written.read(4096);
    struct Case {
        const char* name;
        QByteArray firstPage;
        JetFileKind kind;
    };
    // The engine name, the version and the length must all agree. A page one byte short is
    // rejected for Jet 3 (2,047) and Jet 4 (4,095), and version 1 needs the larger page. With the
    // ACE name, versions 2 and 6 are accepted as newer files and 9 is not.
    const QList<Case> cases = {
        {"written", jet4, JetFileKind::Jet4},
        {"written, short", jet4.left(4095), JetFileKind::NotJet},
        {"Jet 3", page("Standard Jet DB\0", 0, 2048), JetFileKind::Jet3},
        {"Jet 3, short", page("Standard Jet DB\0", 0, 2047), JetFileKind::NotJet},
        {"Jet 4 on a Jet 3 page", page("Standard Jet DB\0", 1, 2048), JetFileKind::NotJet},
        {"Access 2007", page("Standard ACE DB\0", 2, 4096), JetFileKind::NewerAccess},
        {"Access 2019", page("Standard ACE DB\0", 6, 4096), JetFileKind::NewerAccess},
        {"unknown version", page("Standard ACE DB\0", 9, 4096), JetFileKind::NotJet},
        {"other engine", page("MSISAM Database\0", 1, 4096), JetFileKind::NotJet},
        {"text", QByteArray(4096, 'a'), JetFileKind::NotJet},
        {"empty", QByteArray(), JetFileKind::NotJet},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inspectJetHeader(c.firstPage).kind, c.kind) << c.name;

    // A file that cannot be opened gives the same answer as one that is not a database.
    EXPECT_EQ(inspectJetHeader(path(QStringLiteral("missing.mdb"))).kind, JetFileKind::NotJet);
    QFile text(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    // Closing writes out the buffered text, so that inspectJetHeader finds it in the file.
    text.close();
    EXPECT_EQ(inspectJetHeader(text.fileName()).kind, JetFileKind::NotJet);
}

TEST_F(JetWriterTest, WriterRejectsWhatJetCannotHold) {
    const JetColumn name{QStringLiteral("Name"), JetType::Text, 3};
    // The character takes two bytes and gains nothing from compression, so 9 × 255 × 2 = 4,590
    // bytes cannot fit a page of 4,096, although each column is within its own limit.
    QList<JetColumn> wide; // nine full columns of two-byte characters: 4,590 bytes
    QVariantList widest;
    for (int i = 0; i < 9; ++i) {
        wide << JetColumn{QStringLiteral("C%1").arg(i), JetType::Text};
        widest << QString(255, u'班');
    }
    struct Case {
        const char* what;
        QList<JetTable> tables;
    };
    // Some cases sit just past a limit: four characters in a column of three, and 256 in a byte.
    // Values of the wrong kind are refused rather than converted. "T" and "t" clash because table
    // names are compared without regard to case, and MSysObjects is taken by the catalog.
    const QList<Case> cases = {
        {"text too long", {JetTable::withRows("T", {name}, {{QStringLiteral("abcd")}})}},
        {"bytes as text",
         {JetTable::withRows("T", {{"Pic", JetType::Ole}}, {{QStringLiteral("x")}})}},
        {"byte out of range", {JetTable::withRows("T", {{"B", JetType::Byte}}, {{256}})}},
        {"not a date",
         {JetTable::withRows("T", {{"D", JetType::DateTime}}, {{QStringLiteral("x")}})}},
        {"too few values", {JetTable::withRows("T", {name, name}, {{QStringLiteral("a")}})}},
        {"row wider than a page", {JetTable::withRows("T", wide, {widest})}},
        {"table named twice",
         {JetTable::withRows("T", {name}, {}), JetTable::withRows("t", {name}, {})}},
        {"the catalog's name", {JetTable::withRows("MSysObjects", {name}, {})}},
        {"no columns", {JetTable::withRows("T", {}, {})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("rejected.mdb"));
        // Calls writeJetFile directly because write() expects success. Here a message must come
        // back.
        EXPECT_FALSE(writeJetFile(file, c.tables).isEmpty()) << c.what;
        // A refused table must leave no partial file behind. The cases share one path, so a
        // leftover would also make the ones after it fail.
        EXPECT_FALSE(QFile::exists(file)) << c.what;
    }
}

} // namespace
