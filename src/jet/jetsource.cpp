#include "jetsource.h"

#include "jetheader.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cmath>
#include <mdbtools.h>

namespace zlv {
namespace {

constexpr qint64 kPageSize = 4096;
constexpr int kOffsetMask = 0x1fff;
constexpr int kDeletedRow = 0x4000;
constexpr int kLongValueHeader = 12; // length and flags, then where the value lies

quint32 le32(const unsigned char* p) {
    return qFromLittleEndian<quint32>(p);
}

// Jet 4 text: UCS-2, or after the marker FF FE "compressed", where a zero byte switches between
// one byte a character (the high byte zero) and two.
QString jetText(const unsigned char* p, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype n = 0;
    if (size >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        bool oneByte = true;
        for (qsizetype i = 2; i < size;) {
            if (p[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                out[n++] = p[i++];
            } else if (i + 1 < size) {
                out[n++] = qFromLittleEndian<quint16>(p + i);
                i += 2;
            } else {
                break;
            }
        }
    } else {
        for (qsizetype i = 0; i + 1 < size; i += 2)
            out[n++] = qFromLittleEndian<quint16>(p + i);
    }
    text.truncate(n);
    return text;
}

void twoDigits(char* out, int value) {
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

// Jet keeps a date as days since 1899-12-30 with the time of day as the fraction; before that day
// the whole part counts back and the fraction still counts forward in the day.
QVariant jetDate(double value) {
    if (!std::isfinite(value) || std::abs(value) > 3.0e6)
        return {};
    double whole = std::trunc(value);
    qint64 seconds = std::llround(std::abs(value - whole) * 86400.0);
    QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    if (seconds >= 86400) {
        day = day.addDays(1);
        seconds = 0;
    }
    if (day.year() < 1 || day.year() > 9999)
        return {};
    char text[20];
    const int year = day.year();
    twoDigits(text, year / 100);
    twoDigits(text + 2, year % 100);
    text[4] = '-';
    twoDigits(text + 5, day.month());
    text[7] = '-';
    twoDigits(text + 8, day.day());
    text[10] = ' ';
    twoDigits(text + 11, int(seconds / 3600));
    text[13] = ':';
    twoDigits(text + 14, int(seconds / 60 % 60));
    text[16] = ':';
    twoDigits(text + 17, int(seconds % 60));
    return QString::fromLatin1(text, 19);
}

// A value the library hands over as text of its own making.
QString libraryText(char* text) {
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// A memo or OLE value: kept in the row itself, on one page of its own, or in a chain of pages.
// Null with the reason in *error when the pages do not hold what the row says.
QByteArray longValue(MdbHandle* mdb, int start, int size, QString* error) {
    if (size < kLongValueHeader) {
        *error = QStringLiteral("长文本或图片的记录格式不对");
        return {};
    }
    const quint32 header = le32(mdb->pg_buf + start);
    const quint32 length = header & 0x3fffffff;
    quint32 pageRow = le32(mdb->pg_buf + start + 4);
    if (header & 0x80000000) {
        return QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + start + kLongValueHeader,
                          size - kLongValueHeader);
    }
    const bool onePage = header & 0x40000000;
    if (!onePage && (header & 0xff000000) != 0) {
        *error = QStringLiteral("长文本或图片的格式无法识别");
        return {};
    }
    QByteArray value;
    value.reserve(length);
    while (pageRow != 0 && value.size() < qsizetype(length)) {
        void* page = nullptr;
        int offset = 0;
        size_t rowLength = 0;
        if (mdb_find_pg_row(mdb, int(pageRow), &page, &offset, &rowLength) != 0)
            break;
        const auto* row = static_cast<const char*>(page) + offset;
        // a row's extent is measured to the next row's start and may take in slack after it
        const auto take = [&](const char* data, qsizetype bytes) {
            value.append(data, qMin(bytes, qsizetype(length) - value.size()));
        };
        if (onePage) {
            take(row, qsizetype(rowLength));
            break;
        }
        if (rowLength < 4)
            break;
        pageRow = le32(reinterpret_cast<const unsigned char*>(row));
        take(row + 4, qsizetype(rowLength) - 4);
    }
    if (value.size() != qsizetype(length)) {
        *error = QStringLiteral("长文本或图片的数据不完整（应有 %1 字节，读出 %2 字节）")
                     .arg(length)
                     .arg(value.size());
        return {};
    }
    return value;
}

// A value as the file holds it, in the form the program would store.
QVariant jetValue(MdbHandle* mdb, const MdbColumn& column, const MdbField& field, QString* error) {
    if (column.col_type == MDB_BOOL)
        return !field.is_null; // a yes/no value is its bit in the row's null mask
    if (field.is_null)
        return {};
    const unsigned char* p = mdb->pg_buf + field.start;
    const int size = field.siz;
    const auto needs = [&](int bytes) {
        if (size >= bytes)
            return true;
        *error = QStringLiteral("列“%1”的值不完整").arg(QString::fromUtf8(column.name));
        return false;
    };
    switch (column.col_type) {
    case MDB_BYTE:
        return needs(1) ? QVariant(int(p[0])) : QVariant();
    case MDB_INT:
        return needs(2) ? QVariant(int(qFromLittleEndian<qint16>(p))) : QVariant();
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return needs(4) ? QVariant(qFromLittleEndian<qint32>(p)) : QVariant();
    case MDB_MONEY:
        return needs(8) ? QVariant(double(qFromLittleEndian<qint64>(p)) / 10000.0) : QVariant();
    case MDB_FLOAT:
        return needs(4) ? QVariant(double(qFromLittleEndian<float>(p))) : QVariant();
    case MDB_DOUBLE:
        return needs(8) ? QVariant(qFromLittleEndian<double>(p)) : QVariant();
    case MDB_DATETIME:
        return needs(8) ? jetDate(qFromLittleEndian<double>(p)) : QVariant();
    case MDB_TEXT:
        return jetText(p, size);
    case MDB_BINARY:
        return QByteArray(reinterpret_cast<const char*>(p), size);
    case MDB_MEMO: {
        const QByteArray bytes = longValue(mdb, field.start, size, error);
        return jetText(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    }
    case MDB_OLE:
        return longValue(mdb, field.start, size, error);
    case MDB_NUMERIC:
        return libraryText(
                   mdb_numeric_to_string(mdb, field.start, column.col_scale, column.col_prec))
            .toDouble();
    case MDB_REPID:
        return needs(16) ? libraryText(mdb_uuid_to_string(mdb->pg_buf, field.start)) : QVariant();
    default:
        return {};
    }
}

// The value in the form the program's column keeps. A value the column's type cannot take as
// it is (text in a number column of an older file) stays as it was read.
QVariant fitTo(FieldType type, const QVariant& value) {
    if (value.isNull())
        return value;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QString
                   ? value
                   : QVariant(value.toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        const qint64 whole = std::llround(number);
        return type == FieldType::Boolean ? QVariant(whole != 0 ? 1 : 0) : QVariant(whole);
    }
    case FieldType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    case FieldType::Date:
    case FieldType::Blob:
    case FieldType::Any:
        return value;
    }
    return value;
}

QString tableKey(const QString& name) {
    return name.toLower();
}

} // namespace

struct JetSource::File {
    struct Table {
        MdbTableDef* def = nullptr;
        QString name;
        QHash<QString, int> columns; // lower-case name to the library's column index
    };

    MdbHandle* mdb = nullptr;
    QHash<QString, Table> tables; // by lower-case name

    ~File() {
        for (const Table& table : std::as_const(tables))
            mdb_free_tabledef(table.def);
        if (mdb)
            mdb_close(mdb);
    }

    const Table* find(const QString& name) const {
        const auto it = tables.constFind(tableKey(name));
        return it == tables.cend() ? nullptr : &*it;
    }
};

JetSource::JetSource() = default;
JetSource::~JetSource() = default;

bool JetSource::open(const QString& path) {
    m_file.reset();
    m_error.clear();
    const JetHeader header = inspectJetHeader(path);
    switch (header.kind) {
    case JetFileKind::NotJet:
        m_error = QStringLiteral("不是旧版程序的数据库文件");
        return false;
    case JetFileKind::Jet3:
    case JetFileKind::NewerAccess:
        m_error = QStringLiteral("数据库文件的格式不是 Jet 4.0，无法转换");
        return false;
    case JetFileKind::Jet4:
        break;
    }
    if (header.encrypted) {
        m_error = QStringLiteral("数据库文件已加密，无法读取。请在原来的电脑上取消加密后再转换");
        return false;
    }
    if (header.hasPassword) {
        m_error = QStringLiteral("数据库文件设有密码，无法读取。请在原来的电脑上取消密码后再转换");
        return false;
    }
    const qint64 size = QFileInfo(path).size();
    if (size % kPageSize != 0 || size < 3 * kPageSize) {
        m_error = QStringLiteral("数据库文件不完整，可能在复制时被截断");
        return false;
    }

    auto file = std::make_unique<File>();
    file->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!file->mdb || !mdb_read_catalog(file->mdb, MDB_TABLE)) {
        m_error = QStringLiteral("数据库文件已损坏，无法读出其中的数据表");
        return false;
    }
    for (unsigned int i = 0; i < file->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(file->mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        MdbTableDef* def = mdb_read_table(entry);
        if (!def || !mdb_read_columns(def)) {
            if (def)
                mdb_free_tabledef(def);
            m_error = QStringLiteral("数据库文件已损坏，无法读出数据表“%1”的结构")
                          .arg(QString::fromUtf8(entry->object_name));
            return false;
        }
        File::Table table{def, QString::fromUtf8(entry->object_name), {}};
        for (unsigned int c = 0; c < def->num_cols; ++c) {
            const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
            table.columns.insert(QString::fromUtf8(column->name).toLower(), int(c));
        }
        file->tables.insert(tableKey(table.name), table);
    }
    bool ours = false;
    for (const TableDef& table : tablesOfVersion(1))
        ours = ours || file->find(table.name);
    if (!ours) {
        m_error = QStringLiteral("不是本系统的数据库文件：其中没有本系统的数据表");
        return false;
    }
    m_file = std::move(file);
    return true;
}

QStringList JetSource::unknownTables() const {
    QStringList names;
    for (const File::Table& table : std::as_const(m_file->tables))
        if (!schemaTable(table.name))
            names << table.name;
    names.sort();
    return names;
}

QStringList JetSource::unknownColumns() const {
    QStringList names;
    for (const File::Table& table : std::as_const(m_file->tables)) {
        const TableDef* known = schemaTable(table.name);
        if (!known)
            continue;
        for (unsigned int c = 0; c < table.def->num_cols; ++c) {
            const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table.def->columns, c));
            const QString name = QString::fromUtf8(column->name);
            if (!known->field(name))
                names << known->name + u'.' + name;
        }
    }
    names.sort();
    return names;
}

QStringList JetSource::missingTables() const {
    QStringList names;
    for (const TableDef& table : tablesOfVersion(1))
        if (!m_file->find(table.name))
            names << table.name;
    return names;
}

QStringList JetSource::missingColumns() const {
    QStringList names;
    for (const TableDef& table : tablesOfVersion(1)) {
        const File::Table* present = m_file->find(table.name);
        if (!present)
            continue;
        for (const FieldDef& field : table.fields)
            if (!present->columns.contains(field.name.toLower()))
                names << table.name + u'.' + field.name;
    }
    return names;
}

qint64 JetSource::rowCount(const TableDef& table, QString*) {
    const File::Table* present = m_file->find(table.name);
    return present ? qint64(present->def->num_rows) : 0;
}

QString JetSource::readRows(const TableDef& table, const RowSink& row) {
    const File::Table* present = m_file->find(table.name);
    if (!present)
        return {};
    MdbTableDef* def = present->def;
    MdbHandle* mdb = m_file->mdb;
    // the library's column for each of the program's, or -1
    QList<int> sourceColumn;
    for (const FieldDef& field : table.fields)
        sourceColumn << present->columns.value(field.name.toLower(), -1);

    QList<MdbField> fields(def->num_cols);
    QVariantList values(table.fields.size());
    qint64 read = 0;
    QString error;
    mdb_rewind_table(def);
    while (mdb_read_next_dpg(def)) {
        const int rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        for (int r = 0; r < rows; ++r) {
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(mdb, r, &start, &size) != 0 || size == 0 || (start & kDeletedRow))
                continue;
            if (mdb_crack_row(def, start & kOffsetMask, size, fields.data()) < 0)
                continue;
            for (qsizetype i = 0; i < values.size(); ++i) {
                const int c = sourceColumn[i];
                if (c < 0) {
                    values[i] = QVariant();
                    continue;
                }
                // the library cracks a row into one field per column, in column order
                const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
                values[i] = fitTo(table.fields[i].type, jetValue(mdb, *column, fields[c], &error));
                if (!error.isEmpty())
                    return QStringLiteral("数据表“%1”第 %2 行：%3")
                        .arg(present->name)
                        .arg(read + 1)
                        .arg(error);
            }
            ++read;
            if (!row(values))
                return {};
        }
    }
    if (read != qint64(def->num_rows))
        return QStringLiteral("数据表“%1”应有 %2 行，只读出 %3 行：数据库文件可能已损坏")
            .arg(present->name)
            .arg(def->num_rows)
            .arg(read);
    return {};
}

} // namespace zlv
