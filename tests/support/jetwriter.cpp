/*
 * Writes a list of tables as one complete database file and returns an error text, empty on
 * success. The input is checked first, then page numbers are reserved for the header, the usage
 * maps and the table definitions, because data pages and catalog rows refer to definitions by page
 * number. Rows follow table by table: TableWriter encodes each one, fills data pages and sends
 * long values to pages of their own. Definitions and the header go out last, since a definition
 * carries row counts and usage map addresses known only then. All page output runs through one
 * PageFile, which keeps the first error, ignores later writes and removes the file at the end if
 * anything failed.
 */
#include "support/jetwriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QtEndian>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace zlv::test {

namespace {

constexpr int kPageSize = 4096;
constexpr int kPageHeaderSize = 8;  // type, an unused byte, free space, next page or owner
constexpr int kRowCountOffset = 12; // data pages: the number of rows, then their offsets
constexpr int kRowTableOffset = 14;
constexpr int kMaxRowsPerPage = 255; // a row is addressed by one byte
// The largest row leaves room for the page's fixed part and its own two-byte offset: 4096 - 14 - 2
// = 4080 bytes.
constexpr int kMaxRowSize = kPageSize - kRowTableOffset - 2;
constexpr int kInlineLongValueMax = 64; // longer memo and OLE values go to LVAL pages
// 4076 bytes, the same limit as a chunk of a longer value.
constexpr int kSinglePageLongValueMax = kMaxRowSize - 4;
// Each page of a longer value holds the address of the next one, then a part of the value.
constexpr int kLongValueChunk = kMaxRowSize - 4;
constexpr int kMaxCompressedChars = 1024; // Jet stores longer text uncompressed
constexpr int kMaxNameLength = 64;
constexpr int kMaxColumns = 255;

constexpr quint32 kUsageMapPage = 1;
constexpr quint32 kCatalogTdefPage = 2;
constexpr int kInlineMapBytes = 64;               // an inline usage map covers 512 pages
constexpr int kMapPageBits = (kPageSize - 4) * 8; // pages covered by one usage map page
// A reference map has the size of an inline one: 1 + 4 * 17 = 69 bytes, just as 1 + 4 + 64 = 69.
// Raising this number alone would make usageMap write past its buffer.
constexpr int kMapPageReferences = 17;            // usage map pages one reference map can name

// tdefBlock asserts that its fixed part ends here, so a field added to or dropped from it shows up
// in debug builds.
constexpr int kTdefColumnsOffset = 63;
constexpr quint16 kGeneralSortOrder = 0x0409;
constexpr quint32 kTdefMagic = 0x0659; // a constant of Jet's table definitions and column entries

constexpr quint32 kEncodingKey = 0x5c3a9e71; // any non-zero key marks an encrypted file
constexpr quint16 kCodePage = 1252;

enum class Page : char { Header = 0x00, Data = 0x01, TableDefinition = 0x02, UsageMap = 0x05 };

// Overwrites bytes already in the buffer and does not grow it; the offset plus the value's size
// must lie within it. To extend a buffer, use append.
void putU16(QByteArray& buffer, int offset, quint16 value) {
    qToLittleEndian(value, buffer.data() + offset);
}
void putU32(QByteArray& buffer, int offset, quint32 value) {
    qToLittleEndian(value, buffer.data() + offset);
}
// The type argument sets how many bytes are stored, so callers name it: append<quint16>(block, 0)
// adds two bytes, where a bare 0 would add four.
template <typename T> void append(QByteArray& buffer, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    buffer.append(bytes, sizeof(T));
}

// A page and row address as Jet stores it: the row in the low byte, the page above.
quint32 pageRow(quint32 page, int row) {
    // Page 5, row 2 gives 0x0502. The row must stay below 256 and the page within 24 bits;
    // kMaxRowsPerPage keeps row numbers at 254 or less.
    return page << 8 | static_cast<quint32>(row);
}

QByteArray newPage(Page type) {
    QByteArray page(kPageSize, '\0');
    page[0] = static_cast<char>(type);
    page[1] = 0x01;
    return page;
}

// RC4, with which Jet hides its header and encodes the pages of an encrypted file.
class Rc4 {
public:
    // Sets up the permutation from the key. The state starts as 0 to 255 and is only ever swapped,
    // so it stays a permutation; j wraps at 256 through its type.
    explicit Rc4(std::array<unsigned char, 4> key) {
        for (int i = 0; i < 256; ++i)
            m_state[i] = static_cast<unsigned char>(i);
        unsigned char j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<unsigned char>(j + m_state[i] + key[i % key.size()]);
            std::swap(m_state[i], m_state[j]);
        }
    }
    // The key stream is combined by XOR, so the same call encodes and decodes. The state moves on
    // with each byte, which is why every page needs a fresh object.
    void apply(char* data, int length) {
        for (int i = 0; i < length; ++i) {
            m_x = static_cast<unsigned char>(m_x + 1);
            m_y = static_cast<unsigned char>(m_y + m_state[m_x]);
            std::swap(m_state[m_x], m_state[m_y]);
            data[i] = static_cast<char>(data[i] ^ m_state[(m_state[m_x] + m_state[m_y]) & 0xff]);
        }
    }

private:
    std::array<unsigned char, 256> m_state{};
    unsigned char m_x = 0;
    unsigned char m_y = 0;
};

std::array<unsigned char, 4> littleEndianKey(quint32 key) {
    std::array<unsigned char, 4> bytes{};
    qToLittleEndian(key, bytes.data());
    return bytes;
}

// Days since 1899-12-30 with the time of day as the fraction; before that day the whole part is
// negative and the time still counts away from zero (-1.25 is 1899-12-29 06:00).
double jetDateValue(QDate date, QTime time) {
    const auto days = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86'400'000.0;
    // Day zero counts as positive: 1899-12-30 06:00 is 0.25.
    return days >= 0 ? days + fraction : days - fraction;
}

// When every file says it was made: the header and the catalog carry it.
const QDate kCreatedDate(2004, 9, 14);
// With the date above this gives 38244.4375. The whole part also masks the password in the header,
// so the date stored there and the mask must come from the same two constants.
const QTime kCreatedTime(10, 30);

// Jet 4 text: UCS-2, or after FF FE a mix of one-byte runs (characters below U+0100) and
// two-byte runs, each switch marked by a zero byte. A character whose low byte is zero would
// read as a switch, so text holding one stays uncompressed.
bool compressible(const QString& text) {
    // Empty text gains nothing: the two-byte marker alone would be longer than the text.
    if (text.isEmpty() || text.size() > kMaxCompressedChars)
        return false;
    // U+4E00 is such a character: its low byte is 00, although it is a common Chinese one.
    for (QChar c : text)
        if ((c.unicode() & 0xff) == 0)
            return false;
    return true;
}

void appendUcs2(QByteArray& out, QStringView text) {
    for (QChar c : text)
        append<quint16>(out, c.unicode());
}

void appendCompressed(QByteArray& out, const QString& text) {
    out.append("\xff\xfe", 2);
    // After the marker a reader expects one-byte characters, so text that starts with wide ones
    // begins with a switch.
    bool narrowMode = true;
    qsizetype i = 0;
    // Each turn takes the longest run of characters of one width and decides once for the whole
    // run how to store it.
    while (i < text.size()) {
        const bool narrow = text[i].unicode() < 0x100;
        qsizetype end = i;
        while (end < text.size() && (text[end].unicode() < 0x100) == narrow)
            ++end;
        // A narrow character stored in two bytes wastes one, while a switch to one-byte mode costs
        // one byte going in and, unless the text ends there, one coming back. So two narrow
        // characters between wide ones only break even and stay wide, three are worth the switch,
        // and at the end of the text two already are. Wide characters have no choice and force the
        // switch.
        const qsizetype run = end - i;
        // A short one-byte run amid two-byte ones costs more in switches than it saves.
        const bool switchNeeded =
            narrow != narrowMode && (!narrow || run > (end == text.size() ? 1 : 2));
        if (switchNeeded) {
            out.append('\0');
            narrowMode = narrow;
        }
        // The mode, not the run's own width, decides the form: a narrow run left in two-byte mode
        // goes out with zero high bytes, which readers do not take for a switch because only a
        // zero low byte marks one.
        if (narrowMode) {
            for (qsizetype k = i; k < end; ++k)
                out.append(static_cast<char>(text[k].unicode()));
        } else {
            appendUcs2(out, QStringView(text).sliced(i, run));
        }
        i = end;
    }
}

void appendText(QByteArray& out, const QString& text, bool compress) {
    if (compress && compressible(text)) {
        const qsizetype start = out.size();
        appendCompressed(out, text);
        // Compression has to save at least a byte. "ab" would take FF FE 61 62, four bytes as in
        // UCS-2, and stays uncompressed; "abc" takes five instead of six. Otherwise the attempt is
        // cut off again, leaving what the buffer held before.
        if (out.size() - start < text.size() * 2)
            return;
        out.truncate(start);
    }
    appendUcs2(out, text);
}

// The file, written page by page; pages are numbered as they are handed out.
class PageFile {
public:
    // A key of 0 leaves the pages unencoded.
    explicit PageFile(quint32 encodingKey)
        : m_key(encodingKey) {}

    bool open(const QString& path) {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            m_error = QStringLiteral("cannot create %1: %2").arg(path, m_file.errorString());
        return m_error.isEmpty();
    }

    // Only hands out numbers; nothing is written yet. A count above one gives consecutive pages,
    // on which writeTdef and writeLongValueChain rely. The caller must write each page it takes.
    [[nodiscard]] quint32 allocate(quint32 count = 1) {
        const quint32 first = m_next;
        m_next += count;
        return first;
    }

    // Pages may arrive in any order. The page is taken by value because encoding changes it in
    // place, and it must be exactly kPageSize bytes long. After an earlier error the call does
    // nothing.
    void write(quint32 number, QByteArray page) {
        if (!m_error.isEmpty())
            return;
        // Every page has its own key, the file's key combined with the page number. Page 0 is left
        // out because headerPage masks it separately and readers need the file's key from it
        // first.
        if (m_key != 0 && number != 0)
            Rc4(littleEndianKey(m_key ^ number)).apply(page.data(), kPageSize);
        const qint64 offset = static_cast<qint64>(number) * kPageSize;
        if ((m_file.pos() != offset && !m_file.seek(offset)) || m_file.write(page) != kPageSize)
            m_error =
                QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
    }

    // Call it last. It flushes before closing so that a late write error is still reported, and
    // after an error it removes the file rather than leave a partial one.
    [[nodiscard]] QString finish() {
        if (m_error.isEmpty() && !m_file.flush())
            m_error = m_file.errorString();
        m_file.close();
        if (!m_error.isEmpty())
            m_file.remove();
        return m_error;
    }

    void fail(const QString& error) {
        // The first error wins, as later ones are often just its consequences.
        if (m_error.isEmpty())
            m_error = error;
    }
    [[nodiscard]] bool failed() const { return !m_error.isEmpty(); }

private:
    QFile m_file;
    quint32 m_key;
    quint32 m_next = 0;
    QString m_error;
};

// A data page or LVAL page being filled: rows from the end of the page towards its header.
class RowPage {
public:
    explicit RowPage(quint32 owner)
        : m_owner(owner) {
        reset();
    }

    // Counts the new row's offset entry as well as its bytes. On an empty page a row of 4080 bytes
    // just fits: 4096 - 4080 = 16, and 14 + 2 = 16.
    [[nodiscard]] bool fits(int rowSize) const {
        return m_rows < kMaxRowsPerPage &&
               m_dataStart - rowSize >= kRowTableOffset + 2 * (m_rows + 1);
    }
    [[nodiscard]] bool empty() const { return m_rows == 0; }

    // Does not check the space, so the caller asks fits first or starts with a fresh page. Returns
    // the row's number on the page, counted from 0, as pageRow needs it.
    int add(const char* row, int size) {
        m_dataStart -= size;
        std::copy(row, row + size, m_page.data() + m_dataStart);
        putU16(m_page, kRowTableOffset + 2 * m_rows, static_cast<quint16>(m_dataStart));
        return m_rows++;
    }

    // Completes the header with the free space and the row count, hands the page over and starts
    // an empty one for the same owner. With one row of 100 bytes the free space is 4096 - 100 - 14
    // - 2 = 3980.
    [[nodiscard]] QByteArray take() {
        putU16(m_page, 2, static_cast<quint16>(m_dataStart - kRowTableOffset - 2 * m_rows));
        putU16(m_page, kRowCountOffset, static_cast<quint16>(m_rows));
        QByteArray page = std::exchange(m_page, {});
        reset();
        return page;
    }

private:
    void reset() {
        m_page = newPage(Page::Data);
        putU32(m_page, 4, m_owner);
        m_rows = 0;
        m_dataStart = kPageSize;
    }

    quint32 m_owner;
    QByteArray m_page;
    int m_rows = 0;
    int m_dataStart = kPageSize;
};

// Stands in the page header where a data page names its table's definition page. Read and written
// as little-endian, the letters land on the page in this order.
const quint32 kLongValueOwner = qFromLittleEndian<quint32>("LVAL");

struct TypeInfo {
    quint8 code;
    int fixedSize; // -1: variable length
};

TypeInfo typeInfo(JetType type) {
    switch (type) {
    case JetType::Boolean:
        // Fixed length of zero bytes: the value lives in the row's null mask.
        return {0x01, 0};
    case JetType::Byte:
        return {0x02, 1};
    case JetType::SmallInt:
        return {0x03, 2};
    case JetType::Integer:
    // Stored like a plain integer; a flag in the column entry tells the two apart, see
    // columnFlags.
    case JetType::AutoIncrement:
        return {0x04, 4};
    case JetType::Money:
        return {0x05, 8};
    case JetType::Single:
        return {0x06, 4};
    case JetType::Double:
        return {0x07, 8};
    case JetType::DateTime:
        return {0x08, 8};
    case JetType::Binary:
        return {0x09, -1};
    case JetType::Text:
        return {0x0a, -1};
    case JetType::Ole:
        return {0x0b, -1};
    case JetType::Memo:
        return {0x0c, -1};
    }
    return {0, 0};
}

bool isTextual(JetType type) {
    return type == JetType::Text || type == JetType::Memo;
}

struct ColumnLayout {
    JetColumn column;
    TypeInfo type;
    // Position in the table, which is also the index into a row's values and the column's bit in
    // the null mask.
    int number = 0;
    int fixedOffset = 0; // fixed columns: where the value starts after the column count
    int varIndex = 0;    // variable columns: place in the row's offset table
    int maxLength = 0;   // Text: characters; Binary: bytes
    [[nodiscard]] bool fixed() const { return type.fixedSize >= 0; }
};

struct TableLayout {
    QString name;
    bool system = false;
    QList<ColumnLayout> columns;
    int fixedSize = 0;
    int varCount = 0;
};

// Gives fixed and variable columns separate numbering. For Integer, Text, DateTime, Memo the fixed
// offsets are 0 and 4, the variable indexes 0 and 1, fixedSize is 12 and varCount 2.
TableLayout layoutOf(const QString& name, const QList<JetColumn>& columns, bool system) {
    TableLayout layout{name, system, {}, 0, 0};
    for (const JetColumn& column : columns) {
        ColumnLayout c{column, typeInfo(column.type), static_cast<int>(layout.columns.size())};
        // A length of 0 means not given and becomes 255.
        c.maxLength = column.length > 0 ? column.length : 255;
        if (c.fixed()) {
            c.fixedOffset = layout.fixedSize;
            layout.fixedSize += c.type.fixedSize;
        } else {
            c.varIndex = layout.varCount++;
        }
        layout.columns << c;
    }
    return layout;
}

// What a table definition says about the rows: known once they are written.
struct TableCounts {
    qint64 rows = 0;
    // The highest number written, not the number of rows.
    qint64 lastAutoNumber = 0;
    quint32 ownedPagesMap = 0; // page and row addresses of the usage maps
    quint32 pagesWithRoomMap = 0;
};

// In bytes, so a Text column of 255 characters gives 510. Memo and OLE columns state no length
// here.
quint16 columnLength(const ColumnLayout& c) {
    switch (c.column.type) {
    case JetType::Text:
        return static_cast<quint16>(c.maxLength * 2);
    case JetType::Binary:
        return static_cast<quint16>(c.maxLength);
    case JetType::Memo:
    case JetType::Ole:
        return 0;
    default:
        return static_cast<quint16>(c.type.fixedSize);
    }
}

// An Integer column gets 0x03, an AutoIncrement one 0x07 and a Text one 0x02.
quint8 columnFlags(const ColumnLayout& c) {
    quint8 flags = 0x02; // may be updated
    if (c.fixed())
        flags |= 0x01;
    if (c.column.type == JetType::AutoIncrement)
        flags |= 0x04;
    return flags;
}

// Each entry takes 25 bytes whatever the type, so fields that do not apply are written as zeros
// rather than left out.
void appendColumnEntry(QByteArray& block, const ColumnLayout& c, bool compressText) {
    append<quint8>(block, c.type.code);
    append<quint32>(block, kTdefMagic);
    append<quint16>(block, static_cast<quint16>(c.number));
    append<quint16>(block, static_cast<quint16>(c.fixed() ? 0 : c.varIndex));
    append<quint16>(block, static_cast<quint16>(c.number));
    append<quint16>(block, isTextual(c.column.type) ? kGeneralSortOrder : 0);
    append<quint16>(block, 0); // sort order version, or nothing
    append<quint8>(block, columnFlags(c));
    append<quint8>(block, isTextual(c.column.type) && compressText ? 0x01 : 0x00);
    append<quint32>(block, 0);
    append<quint16>(block, static_cast<quint16>(c.fixed() ? c.fixedOffset : 0));
    append<quint16>(block, columnLength(c));
}

// The table definition from the page's offset 8 on; it runs on over further pages if long.
QByteArray tdefBlock(const TableLayout& layout, const TableCounts& counts, bool compressText) {
    // The counts fill fields of fixed width, so the block's size depends on the layout alone.
    // writeJetFile relies on this: it builds the block once with empty counts to reserve pages and
    // again with the real ones to write it.
    QByteArray block;
    append<quint32>(block, 0); // length, filled in below
    append<quint32>(block, kTdefMagic);
    append<quint32>(block, static_cast<quint32>(counts.rows));
    append<quint32>(block, static_cast<quint32>(counts.lastAutoNumber));
    append<quint8>(block, 0x01); // auto-numbers enabled
    block.append(15, '\0');
    append<quint8>(block, layout.system ? 0x53 : 0x4e);
    const auto columnCount = static_cast<quint16>(layout.columns.size());
    append<quint16>(block, columnCount); // columns a row may hold
    append<quint16>(block, static_cast<quint16>(layout.varCount));
    append<quint16>(block, columnCount);
    append<quint32>(block, 0); // logical indexes
    append<quint32>(block, 0); // index definitions
    append<quint32>(block, counts.ownedPagesMap);
    append<quint32>(block, counts.pagesWithRoomMap);
    Q_ASSERT(block.size() + kPageHeaderSize == kTdefColumnsOffset);
    for (const ColumnLayout& c : layout.columns)
        appendColumnEntry(block, c, compressText);
    // The names come after all the column entries and in the same order, each preceded by its
    // length in bytes.
    for (const ColumnLayout& c : layout.columns) {
        append<quint16>(block, static_cast<quint16>(c.column.name.size() * 2));
        appendUcs2(block, c.column.name);
    }
    append<quint16>(block, 0xffff); // no long-value columns with usage maps of their own
    // The length covers the whole block, this field included, but not the page header.
    putU32(block, 0, static_cast<quint32>(block.size()));
    return block;
}

constexpr int kTdefBytesPerPage = kPageSize - kPageHeaderSize;

int tdefPageCount(const QByteArray& block) {
    // Rounds up: 4088 bytes fill one page, 4089 need two. A table of 255 columns with 64-character
    // names takes 39582 bytes, or 10 pages.
    return static_cast<int>((block.size() + kTdefBytesPerPage - 1) / kTdefBytesPerPage);
}

// The pages must have been reserved as one consecutive range, since each one names the next by
// adding one. The last page names page 0, meaning none.
void writeTdef(PageFile& file, quint32 firstPage, const QByteArray& block) {
    const int pages = tdefPageCount(block);
    for (int i = 0; i < pages; ++i) {
        QByteArray page = newPage(Page::TableDefinition);
        const QByteArray part = block.mid(i * kTdefBytesPerPage, kTdefBytesPerPage);
        // Replaces as many bytes as it inserts, so the page keeps its size.
        page.replace(kPageHeaderSize, part.size(), part);
        putU16(page, 2, static_cast<quint16>(kTdefBytesPerPage - part.size()));
        putU32(page, 4, i + 1 < pages ? firstPage + i + 1 : 0);
        file.write(firstPage + i, page);
    }
}

// Writes one table's rows onto data pages as they fill, and its long values onto LVAL pages.
class TableWriter {
public:
    // Keeps references to the file and the layout, so both must outlive the writer. The definition
    // page becomes the owner named on each data page.
    TableWriter(PageFile& file, const TableLayout& layout, quint32 tdefPage, bool compressText)
        : m_file(file)
        , m_layout(layout)
        , m_page(tdefPage)
        , m_compressText(compressText) {}

    // Builds a row as column count, fixed values, variable values, then the offset table, the
    // number of variable columns and the null mask. An Integer 7 and the Text "ab" give 02 00, 07
    // 00 00 00, 61 00 62 00, 0A 00 (end), 06 00 (start of the text), 01 00 and the mask 03: 17
    // bytes. Returns an error text, or an empty string once the row is on the page.
    [[nodiscard]] QString writeRow(const QVariantList& values) {
        if (values.size() != m_layout.columns.size())
            return QStringLiteral("%1 values for %2 columns")
                .arg(values.size())
                .arg(m_layout.columns.size());
        m_row.resize(0);
        append<quint16>(m_row, static_cast<quint16>(m_layout.columns.size()));
        // All fixed slots are reserved before any value, so putFixed can write to its offset
        // directly, a null leaves zeros, and variable data starts behind them.
        m_row.append(m_layout.fixedSize, '\0');
        std::array<quint8, (kMaxColumns + 7) / 8> present{};
        m_varOffsets.resize(0);
        for (const ColumnLayout& c : m_layout.columns) {
            const QVariant& value = values[c.number];
            // Recorded for a null too: it then starts where the next value does, so it has no
            // length and the indexes stay aligned.
            if (!c.fixed())
                m_varOffsets << static_cast<quint16>(m_row.size());
            bool set = !value.isNull();
            QString error;
            // False and null thus look the same in the file: both leave the bit clear.
            if (c.column.type == JetType::Boolean)
                set = set && value.toBool(); // a boolean is its bit in the null mask
            else if (set)
                error = c.fixed() ? putFixed(c, value) : appendVariable(c, value);
            if (!error.isEmpty())
                return QStringLiteral("column %1: %2").arg(c.column.name, error);
            // A set bit means the column has a value. Column 9 is bit 1 of the second byte.
            if (set)
                present[c.number / 8] |= static_cast<quint8>(1 << (c.number % 8));
        }
        if (m_layout.varCount > 0) {
            append<quint16>(m_row, static_cast<quint16>(m_row.size())); // end of the data
            // The offsets are stored last column first, behind the end of the data. A table
            // without variable columns leaves out this whole part.
            for (qsizetype i = m_varOffsets.size(); i-- > 0;)
                append<quint16>(m_row, m_varOffsets[i]);
            append<quint16>(m_row, static_cast<quint16>(m_layout.varCount));
        }
        m_row.append(reinterpret_cast<const char*>(present.data()),
                     (m_layout.columns.size() + 7) / 8);
        // Long values count only with their 12-byte reference and at most 64 bytes of their own,
        // so large photos do not run into this limit.
        if (m_row.size() > kMaxRowSize)
            return QStringLiteral("the row takes %1 bytes, more than a page holds")
                .arg(m_row.size());
        if (!m_page.fits(static_cast<int>(m_row.size())))
            flushDataPage();
        m_page.add(m_row.constData(), static_cast<int>(m_row.size()));
        ++m_rows;
        return {};
    }

    // Writes the pages still being filled, so call it before dataPages is used. A table without
    // rows gets no data page at all.
    void finish() {
        if (!m_page.empty())
            flushDataPage();
        if (!m_longValues.empty())
            m_file.write(m_longValuePage, m_longValues.take());
    }

    [[nodiscard]] const QList<quint32>& dataPages() const { return m_dataPages; }
    [[nodiscard]] qint64 rows() const { return m_rows; }
    [[nodiscard]] qint64 lastAutoNumber() const { return m_lastAutoNumber; }

private:
    void flushDataPage() {
        // The number is taken when the page is written, so long-value pages begun while it filled
        // come before it. The list still ascends, as usageMap requires.
        const quint32 number = m_file.allocate();
        m_file.write(number, m_page.take());
        m_dataPages << number;
    }

    QString putFixed(const ColumnLayout& c, const QVariant& value) {
        // Skips the two-byte column count. The pointer holds only while m_row does not grow, so
        // nothing here may append to it.
        char* at = m_row.data() + 2 + c.fixedOffset;
        bool ok = true;
        switch (c.column.type) {
        case JetType::Byte:
        case JetType::SmallInt:
        case JetType::Integer:
        case JetType::AutoIncrement: {
            const qint64 n = value.toLongLong(&ok);
            const qint64 low = c.column.type == JetType::Byte ? 0
                               : c.column.type == JetType::SmallInt
                                   ? -32768
                                   : std::numeric_limits<qint32>::min();
            const qint64 high = c.column.type == JetType::Byte ? 255
                                : c.column.type == JetType::SmallInt
                                    ? 32767
                                    : std::numeric_limits<qint32>::max();
            if (!ok || n < low || n > high)
                return QStringLiteral("%1 is not a whole number from %2 to %3")
                    .arg(value.toString())
                    .arg(low)
                    .arg(high);
            // The range check above makes dropping the upper bytes harmless: -2 in a SmallInt
            // becomes FE FF.
            for (int i = 0; i < c.type.fixedSize; ++i)
                at[i] = static_cast<char>(static_cast<quint64>(n) >> (8 * i));
            if (c.column.type == JetType::AutoIncrement)
                m_lastAutoNumber = std::max(m_lastAutoNumber, n);
            return {};
        }
        case JetType::Money: {
            const double amount = value.toDouble(&ok);
            // The bound keeps the scaled value within 64 bits: 9.2e14 * 10000 is 9.2e18, just
            // below the largest qint64.
            if (!ok || !std::isfinite(amount) || std::abs(amount) > 9.2e14)
                return QStringLiteral("%1 is not an amount of money").arg(value.toString());
            // 12.5 is stored as 125000.
            qToLittleEndian<qint64>(std::llround(amount * 10000), at); // in ten-thousandths
            return {};
        }
        case JetType::Single:
        case JetType::Double: {
            const double number = value.toDouble(&ok);
            if (!ok)
                return QStringLiteral("%1 is not a number").arg(value.toString());
            if (c.column.type == JetType::Single)
                qToLittleEndian<float>(static_cast<float>(number), at);
            else
                qToLittleEndian<double>(number, at);
            return {};
        }
        case JetType::DateTime:
            return putDate(value, at);
        default:
            return QStringLiteral("not a fixed-length type");
        }
    }

    static QString putDate(const QVariant& value, char* at) {
        // Only real date values pass; text that looks like a date is refused. A plain date is
        // stored as midnight.
        if (value.metaType().id() == QMetaType::QDate && value.toDate().isValid()) {
            qToLittleEndian<double>(jetDateValue(value.toDate(), QTime(0, 0)), at);
            return {};
        }
        if (value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid()) {
            // The date and time are taken as the value shows them, without converting between time
            // zones.
            const QDateTime when = value.toDateTime();
            qToLittleEndian<double>(jetDateValue(when.date(), when.time()), at);
            return {};
        }
        return QStringLiteral("%1 is not a date").arg(value.toString());
    }

    QString appendVariable(const ColumnLayout& c, const QVariant& value) {
        const bool binary = c.column.type == JetType::Binary || c.column.type == JetType::Ole;
        // The type must match exactly, because QVariant would otherwise turn text into bytes
        // without complaint.
        if (binary && value.metaType().id() != QMetaType::QByteArray)
            return QStringLiteral("a %1 where bytes belong").arg(value.typeName());
        if (!binary && !value.canConvert<QString>())
            return QStringLiteral("a %1 where text belongs").arg(value.typeName());
        switch (c.column.type) {
        case JetType::Binary: {
            const QByteArray bytes = value.toByteArray();
            if (bytes.size() > c.maxLength)
                return QStringLiteral("%1 bytes, more than %2").arg(bytes.size()).arg(c.maxLength);
            m_row.append(bytes);
            return {};
        }
        case JetType::Text: {
            const QString text = value.toString();
            if (text.size() > c.maxLength)
                return QStringLiteral("%1 characters, more than %2")
                    .arg(text.size())
                    .arg(c.maxLength);
            appendText(m_row, text, m_compressText);
            return {};
        }
        case JetType::Memo: {
            QByteArray encoded;
            // Encoded before it is stored, as the choice of storage form depends on the size in
            // bytes after compression, not on the number of characters.
            appendText(encoded, value.toString(), m_compressText);
            return appendLongValue(encoded);
        }
        case JetType::Ole:
            return appendLongValue(value.toByteArray());
        default:
            return QStringLiteral("not a variable-length type");
        }
    }

    // A memo or OLE value: a 12-byte reference (length and storage form, the LVAL row's address)
    // followed by the value itself when it is short.
    QString appendLongValue(const QByteArray& value) {
        // The length shares its 32 bits with the flags for the storage form at the top, so it may
        // use only the low 24.
        if (value.size() > 0xffffff)
            return QStringLiteral("%1 bytes, more than a long value may hold").arg(value.size());
        const auto length = static_cast<quint32>(value.size());
        // Up to 64 bytes stay in the row, 65 to 4076 become a row on a shared LVAL page, and more
        // go to a chain of pages. The flag 0x80000000 marks the first form, 0x40000000 the second,
        // and no flag the chain.
        if (value.size() <= kInlineLongValueMax) {
            append<quint32>(m_row, length | 0x80000000u);
            append<quint32>(m_row, 0);
            append<quint32>(m_row, 0);
            m_row.append(value);
        } else if (value.size() <= kSinglePageLongValueMax) {
            append<quint32>(m_row, length | 0x40000000u);
            append<quint32>(m_row, addLongValueRow(value));
            append<quint32>(m_row, 0);
        } else {
            append<quint32>(m_row, length);
            append<quint32>(m_row, writeLongValueChain(value));
            append<quint32>(m_row, 0);
        }
        return {};
    }

    quint32 addLongValueRow(const QByteArray& value) {
        // Several values, from different rows, share one page. A full page is written before its
        // number is replaced by the next one.
        if (!m_longValues.empty() && !m_longValues.fits(static_cast<int>(value.size())))
            m_file.write(m_longValuePage, m_longValues.take());
        // Unlike a data page, this one needs its number with the first value, because the row
        // being built stores the address at once.
        if (m_longValues.empty())
            m_longValuePage = m_file.allocate();
        const int row = m_longValues.add(value.constData(), static_cast<int>(value.size()));
        return pageRow(m_longValuePage, row);
    }

    // Pages of their own, each naming the next one before its part of the value.
    quint32 writeLongValueChain(const QByteArray& value) {
        const auto pages =
            static_cast<quint32>((value.size() + kLongValueChunk - 1) / kLongValueChunk);
        // Taken in one block, so each page can name its successor before that one is written. A
        // photo of 100000 bytes takes 25 pages of up to 4076 bytes.
        const quint32 first = m_file.allocate(pages);
        for (quint32 i = 0; i < pages; ++i) {
            QByteArray row;
            // Each part is row 0 of its page; an address of 0 ends the chain.
            append<quint32>(row, i + 1 < pages ? pageRow(first + i + 1, 0) : 0);
            row.append(value.mid(static_cast<qsizetype>(i) * kLongValueChunk, kLongValueChunk));
            RowPage page(kLongValueOwner);
            page.add(row.constData(), static_cast<int>(row.size()));
            m_file.write(first + i, page.take());
        }
        return pageRow(first, 0);
    }

    PageFile& m_file;
    const TableLayout& m_layout;
    RowPage m_page;
    // Filled side by side with m_page; m_longValuePage is its number and means something only
    // while it holds rows.
    RowPage m_longValues{kLongValueOwner};
    quint32 m_longValuePage = 0;
    bool m_compressText;
    QList<quint32> m_dataPages;
    qint64 m_rows = 0;
    qint64 m_lastAutoNumber = 0;
    QByteArray m_row;
    QList<quint16> m_varOffsets;
};

// The map of the pages holding a table's rows: inline while they lie within 512 pages of each
// other, otherwise a reference map naming usage map pages of its own.
QByteArray usageMap(PageFile& file, const QList<quint32>& pages) {
    // One byte for the kind, four for the first page, then the bitmap. An empty list gives all
    // zeros: an inline map with no page set.
    QByteArray map(1 + 4 + kInlineMapBytes, '\0');
    if (pages.isEmpty())
        return map;
    // Needs the pages in ascending order, so the first and last give the span. Pages 5, 6 and 9
    // give the start 5 and bits 0, 1 and 4, so the first bitmap byte is 0x13.
    if (pages.back() - pages.front() < kInlineMapBytes * 8u) {
        putU32(map, 1, pages.front());
        for (quint32 page : pages) {
            const quint32 bit = page - pages.front();
            map[5 + bit / 8] = static_cast<char>(map[5 + bit / 8] | (1 << (bit % 8)));
        }
        return map;
    }
    map[0] = 0x01;
    QMap<quint32, QByteArray> mapPages;
    for (quint32 page : pages) {
        // Here bits count from page 0 rather than from the table's first page. Page 40000 belongs
        // to index 1, as each map page covers 32736 pages, and is bit 7264 there.
        const quint32 index = page / kMapPageBits;
        if (index >= kMapPageReferences) {
            file.fail(QStringLiteral("the file holds more pages than a usage map can name"));
            return map;
        }
        QByteArray& bitmap = mapPages[index];
        if (bitmap.isEmpty())
            bitmap = newPage(Page::UsageMap);
        const quint32 bit = page % kMapPageBits;
        bitmap[4 + bit / 8] = static_cast<char>(bitmap[4 + bit / 8] | (1 << (bit % 8)));
    }
    for (auto it = mapPages.cbegin(); it != mapPages.cend(); ++it) {
        const quint32 number = file.allocate();
        file.write(number, it.value());
        // The slot follows from the index, so a range without any of the table's pages keeps the
        // reference 0.
        putU32(map, 1 + 4 * static_cast<int>(it.key()), number);
    }
    return map;
}

// The usage maps of every table, as rows of page 1 and of further pages when it is full.
class UsageMapRows {
public:
    explicit UsageMapRows(PageFile& file)
        : m_file(file) {}

    // Returns the address a table definition stores. A page has room for 57 maps of 69 bytes,
    // which is 28 tables with two maps each; then it is written and a newly allocated page takes
    // over.
    [[nodiscard]] quint32 add(const QByteArray& map) {
        if (!m_rows.fits(static_cast<int>(map.size()))) {
            m_file.write(m_page, m_rows.take());
            m_page = m_file.allocate();
        }
        return pageRow(m_page, m_rows.add(map.constData(), static_cast<int>(map.size())));
    }

    // Writes the page still being filled; call it once, after the last add. With few tables this
    // is the only write of page 1.
    void finish() { m_file.write(m_page, m_rows.take()); }

private:
    PageFile& m_file;
    RowPage m_rows{0};
    quint32 m_page = kUsageMapPage;
};

// The catalog through which readers find the tables: MSysObjects, at page 2.
TableLayout catalogLayout() {
    // catalogRow gives its values in this column order, so change the two together.
    return layoutOf(QStringLiteral("MSysObjects"),
                    {{QStringLiteral("Id"), JetType::Integer},
                     {QStringLiteral("ParentId"), JetType::Integer},
                     {QStringLiteral("Name"), JetType::Text},
                     {QStringLiteral("Type"), JetType::SmallInt},
                     {QStringLiteral("DateCreate"), JetType::DateTime},
                     {QStringLiteral("DateUpdate"), JetType::DateTime},
                     {QStringLiteral("Flags"), JetType::Integer},
                     {QStringLiteral("LvProp"), JetType::Ole}},
                    true);
}

QVariantList catalogRow(quint32 tdefPage, const QString& name, bool system) {
    constexpr int kTableObject = 1;
    // The top bit and bit 1, 0x80000002, as a signed number because the Flags column is a 32-bit
    // Integer.
    constexpr qint32 kSystemObject = std::numeric_limits<qint32>::min() | 0x02;
    const QDateTime created(kCreatedDate, kCreatedTime);
    // The object's id is the page of its definition, which is how a reader gets from a name to the
    // table.
    return {tdefPage,  0, name, kTableObject, created, created, system ? kSystemObject : 0,
            QVariant()};
}

QByteArray headerPage(const JetFileOptions& options) {
    QByteArray page = newPage(Page::Header);
    // The length is given because the zero after the name belongs to the signature.
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    putU32(page, 0x14, 1); // Jet 4
    putU16(page, 0x3c, kCodePage);
    // The same key that writeJetFile passes to PageFile; readers derive the page keys from it.
    putU32(page, 0x3e, options.encrypted ? kEncodingKey : 0);
    // The password in UCS-2, masked by the whole days of the creation date.
    const double created = jetDateValue(kCreatedDate, kCreatedTime);
    std::array<unsigned char, 4> mask{};
    qToLittleEndian(static_cast<qint32>(created), mask.data());
    // Covers all 20 characters, two bytes each. Places beyond the password hold zero and so show
    // the mask itself.
    for (int i = 0; i < 40; ++i) {
        const quint16 c = i / 2 < options.password.size() ? options.password[i / 2].unicode() : 0;
        page[0x42 + i] = static_cast<char>((i % 2 == 0 ? c & 0xff : c >> 8) ^ mask[i % 4]);
    }
    putU16(page, 0x6e, kGeneralSortOrder);
    qToLittleEndian(created, page.data() + 0x72);
    // Comes after all fields are set, as it covers bytes 0x18 to 0x97 with the code page, key,
    // password, sort order and date. It applies to unencrypted files as well; the signature and
    // version before it stay readable.
    Rc4({0xc7, 0xda, 0x39, 0x6b}).apply(page.data() + 0x18, 128); // the header's fixed mask
    return page;
}

QString checkName(const QString& name, const QString& what) {
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return QStringLiteral("%1 name \"%2\" must have 1 to %3 characters")
            .arg(what, name)
            .arg(kMaxNameLength);
    return {};
}

// Runs before the file is opened, so refused input leaves a file already at that path untouched.
QString checkTables(const QList<JetTable>& tables, const JetFileOptions& options) {
    if (options.password.size() > 20)
        return QStringLiteral("a database password has at most 20 characters");
    // The catalog's own name is taken from the start. Names are compared in lower case, so "Child"
    // and "child" clash, for tables and columns alike.
    QSet<QString> tableNames{QStringLiteral("msysobjects")};
    for (const JetTable& table : tables) {
        if (QString error = checkName(table.name, QStringLiteral("table")); !error.isEmpty())
            return error;
        if (tableNames.contains(table.name.toLower()))
            return QStringLiteral("table %1 is named twice").arg(table.name);
        tableNames.insert(table.name.toLower());
        if (table.columns.isEmpty() || table.columns.size() > kMaxColumns)
            return QStringLiteral("table %1 must have 1 to %2 columns")
                .arg(table.name)
                .arg(kMaxColumns);
        // A table without rows needs no row function.
        if (table.rowCount < 0 || (table.rowCount > 0 && !table.row))
            return QStringLiteral("table %1 has no rows to give").arg(table.name);
        QSet<QString> columnNames;
        for (const JetColumn& column : table.columns) {
            if (QString error = checkName(column.name, QStringLiteral("column")); !error.isEmpty())
                return QStringLiteral("table %1: %2").arg(table.name, error);
            if (columnNames.contains(column.name.toLower()))
                return QStringLiteral("table %1: column %2 is named twice")
                    .arg(table.name, column.name);
            columnNames.insert(column.name.toLower());
            if (column.length < 0 || column.length > 255)
                return QStringLiteral("table %1: column %2 may hold 1 to 255 characters or bytes")
                    .arg(table.name, column.name);
        }
    }
    return {};
}

} // namespace

JetTable JetTable::withRows(QString name, QList<JetColumn> columns, QList<QVariantList> rows) {
    // The size is read here, before the next statement moves the rows into the function that hands
    // them out.
    JetTable table{std::move(name), std::move(columns), rows.size(), {}};
    table.row = [rows = std::move(rows)](qint64 row) { return rows[row]; };
    return table;
}

QString writeJetFile(const QString& path, const QList<JetTable>& tables,
                     const JetFileOptions& options) {
    if (QString error = checkTables(tables, options); !error.isEmpty())
        return error;
    PageFile file(options.encrypted ? kEncodingKey : 0);
    if (!file.open(path))
        return file.finish();
    // Must be the first allocation, so that the numbers are 0, 1 and 2 as kUsageMapPage and
    // kCatalogTdefPage assume.
    [[maybe_unused]] const quint32 first = file.allocate(3); // header, usage maps, catalog
    Q_ASSERT(first == 0);

    // The catalog is entry 0 in both lists, so layout t belongs to tables[t - 1] from here on.
    // Both lists must be complete before rows are written: the catalog's rows name every
    // definition page, and the writers refer to the layouts.
    QList<TableLayout> layouts{catalogLayout()};
    QList<quint32> tdefPages{kCatalogTdefPage};
    for (const JetTable& table : tables) {
        layouts << layoutOf(table.name, table.columns, false);
        const QByteArray block = tdefBlock(layouts.back(), {}, options.compressText);
        tdefPages << file.allocate(static_cast<quint32>(tdefPageCount(block)));
    }

    UsageMapRows maps(file);
    QList<TableCounts> counts;
    for (qsizetype t = 0; t < layouts.size() && !file.failed(); ++t) {
        TableWriter writer(file, layouts[t], tdefPages[t], options.compressText);
        // The catalog lists itself as well as each table, hence the extra row.
        const qint64 rowCount = t == 0 ? tables.size() + 1 : tables[t - 1].rowCount;
        for (qint64 r = 0; r < rowCount && !file.failed(); ++r) {
            // Row 0 of the catalog describes the catalog; row r describes tables[r - 1], whose
            // definition page is tdefPages[r].
            const QVariantList values =
                t == 0 ? (r == 0 ? catalogRow(kCatalogTdefPage, layouts[0].name, true)
                                 : catalogRow(tdefPages[r], tables[r - 1].name, false))
                       : tables[t - 1].row(r);
            if (QString error = writer.writeRow(values); !error.isEmpty())
                file.fail(
                    QStringLiteral("table %1, row %2: %3").arg(layouts[t].name).arg(r).arg(error));
        }
        writer.finish();
        // Comes after the writer has finished, when its page list is complete.
        const quint32 owned = maps.add(usageMap(file, writer.dataPages()));
        const quint32 withRoom = maps.add(usageMap(file, {})); // rows are only ever appended
        counts << TableCounts{writer.rows(), writer.lastAutoNumber(), owned, withRoom};
    }
    // Must stay before the loop below: after a failure counts can be shorter than layouts.
    if (file.failed())
        return file.finish();
    maps.finish();
    // The blocks now carry the real counts and map addresses but have the same size as before, so
    // they fit the pages reserved for them.
    for (qsizetype t = 0; t < layouts.size(); ++t)
        writeTdef(file, tdefPages[t], tdefBlock(layouts[t], counts[t], options.compressText));
    file.write(0, headerPage(options));
    return file.finish();
}

} // namespace zlv::test
