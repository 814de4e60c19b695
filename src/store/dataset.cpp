#include "dataset.h"

#include "batchedinserts.h"
#include "database.h"
#include "schema.h"
#include "sqldialect.h"
#include "textorder.h"
#include "typedtext.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

namespace zlv {
namespace {

const QString kRowIdColumn = QStringLiteral("__rowid");
// what failed, where the engine gives no words of its own
const QString kReading = QStringLiteral("读取数据");
const QString kStoring = QStringLiteral("保存记录");
const QString kRowDeletedElsewhere = QStringLiteral("该记录已被其他用户删除");
const QString kRowChangedElsewhere = QStringLiteral("该记录已被其他用户修改");
const QString kStoredDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// a bracketed name is quoted already
QString quotedName(const QString& name) {
    return name.startsWith(u'[') ? name : quotedIdentifier(name);
}

QString bareName(const QString& name) {
    if (name.startsWith(u'[') && name.endsWith(u']'))
        return name.mid(1, name.size() - 2);
    return name;
}

// Adds the first table's row identity to a select over one table or a join, so that rows can be
// written back. Empty when the statement's rows have no single source row. A server returns rows
// in no fixed order (an updated row moves to the end), so there a statement that names no order
// keeps the file's: the order in which rows were added; and rows its order leaves equal follow
// in that order, so that pages read one by one neither repeat nor miss a row.
QString withRowIdentity(const QString& statement, QString* baseTable, Engine engine) {
    // the shapes whose rows stand for no one row of a table: read as they are
    static const QRegularExpression notWritable(
        QStringLiteral("\\b(distinct|group\\s+by|union)\\b|\\b(count|sum|min|max|avg)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+(\\[[^\\]]+\\]|[^\\s,()]+)(?:\\s+(?:as\\s+)?"
                       "(?!(?:where|order|group|inner|left|right|join|on|having|union|limit)\\b)"
                       "([^\\s,()]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch s = select.match(statement);
    const QRegularExpressionMatch f = from.match(statement);
    if (!s.hasMatch() || !f.hasMatch() || notWritable.match(statement).hasMatch())
        return {};
    *baseTable = bareName(f.captured(1));
    const QString qualifier = f.captured(2).isEmpty() ? f.captured(1) : f.captured(2);
    static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closingOrder(QStringLiteral("\\border\\s+by\\b[^()']*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limited(QStringLiteral("\\blimit\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString inAddedOrder;
    if (engine == Engine::PostgreSql && !ordered.match(statement).hasMatch())
        inAddedOrder = QStringLiteral(" order by ") + qualifier + QStringLiteral(".rowid");
    else if (engine == Engine::PostgreSql && closingOrder.match(statement).hasMatch() &&
             !limited.match(statement).hasMatch())
        inAddedOrder = QStringLiteral(", ") + qualifier + QStringLiteral(".rowid");
    return statement.left(s.capturedEnd()) + qualifier + QStringLiteral(".rowid AS ") +
           kRowIdColumn + QStringLiteral(", ") + statement.mid(s.capturedEnd()) + inAddedOrder;
}

// A blob whose row has one but which has not been read yet.
struct DeferredBlob {};

bool isDeferred(const QVariant& raw) {
    return raw.metaType() == QMetaType::fromType<DeferredBlob>();
}

// How opening reads a column of a whole-table statement.
enum class ColumnRead : char { Value, Presence, Later };

// Rows whose left-out values are read together, so that walking the list row by row (an
// export, a report) reads them a page at a time.
constexpr int kRowsReadTogether = 64;

// "select * from <table> ..." with the table's blob columns replaced by whether they hold a value
// (a list of records need not carry every photo; a row's blob is read when it is asked for) and,
// when readAtOpening names columns, every other column left out until its row is looked at;
// *all gets the table's columns in their order.
QString withDeferredColumns(Database& db, const QString& statement,
                            const QStringList& readAtOpening, QStringList* presence,
                            QStringList* later, QStringList* all) {
    static const QRegularExpression wholeRows(
        QStringLiteral("^(\\s*select\\s+)\\*(\\s+from\\s+(\\[[^\\]]+\\]|[^\\s,()\\[]+)"
                       "(?:\\s+(?:where|order)\\b[^()]*)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = wholeRows.match(statement);
    const TableDef* table = m.hasMatch() ? schemaTable(bareName(m.captured(3))) : nullptr;
    if (!table || (readAtOpening.isEmpty() &&
                   std::none_of(table->fields.cbegin(), table->fields.cend(),
                                [](const FieldDef& f) { return f.type == FieldType::Blob; })))
        return statement;
    QStringList columns;
    for (const QString& column : db.columnsOf(table->name)) {
        const FieldDef* def = table->field(column);
        *all << column;
        if (def && def->type == FieldType::Blob) {
            columns << QStringLiteral("(%1 is not null) AS %1").arg(quotedName(column));
            *presence << column;
        } else if (!readAtOpening.isEmpty() &&
                   !readAtOpening.contains(column, Qt::CaseInsensitive)) {
            *later << column;
        } else {
            columns << quotedName(column);
        }
    }
    return m.captured(1) + columns.join(QStringLiteral(", ")) + m.captured(2);
}

// The tables a statement names, the base table first: they give the result's column types.
QList<const TableDef*> tablesNamedIn(const QString& statement, const QString& baseTable) {
    QList<const TableDef*> tables;
    if (const TableDef* base = schemaTable(baseTable))
        tables << base;
    // one pattern per table, made once: datasets open on every move of their master
    static const QList<QRegularExpression> names = [] {
        QList<QRegularExpression> patterns;
        for (const TableDef& t : schemaTables())
            patterns << QRegularExpression(QStringLiteral("(^|[\\s,\\[])%1($|[\\s,\\]])")
                                               .arg(QRegularExpression::escape(t.name)),
                                           QRegularExpression::CaseInsensitiveOption);
        return patterns;
    }();
    for (qsizetype i = 0; i < schemaTables().size(); ++i) {
        const TableDef& t = schemaTables()[i];
        if (!tables.contains(&t) && names[i].match(statement).hasMatch())
            tables << &t;
    }
    return tables;
}

QVariant fromStored(const QVariant& raw, FieldType type) {
    if (raw.isNull())
        return {};
    switch (type) {
    case FieldType::Date: {
        const QString text = raw.toString();
        QDateTime dt = QDateTime::fromString(text, kStoredDateFormat);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        return dt.isValid() ? QVariant(dt) : raw;
    }
    case FieldType::Boolean:
        return raw.toLongLong() != 0;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qlonglong v = raw.toLongLong(&ok);
        return ok ? QVariant(int(v)) : raw;
    }
    case FieldType::Float: {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        return ok ? QVariant(v) : raw;
    }
    case FieldType::Blob:
        return raw.toByteArray();
    case FieldType::Text:
    case FieldType::Memo:
        return raw.toString();
    case FieldType::Any:
        break;
    }
    return raw;
}

// "yyyy-MM-dd HH:mm:ss" with a plausible date: already the stored form, no parsing needed.
bool isStoredDateText(const QString& text) {
    static const QLatin1String shape("dddd-dd-dd dd:dd:dd");
    if (text.size() != shape.size())
        return false;
    for (int i = 0; i < shape.size(); ++i) {
        const QChar c = text.at(i);
        if (shape.at(i) == u'd' ? !c.isDigit() : c != shape.at(i))
            return false;
    }
    const int month = QStringView(text).mid(5, 2).toInt();
    const int day = QStringView(text).mid(8, 2).toInt();
    const int hour = QStringView(text).mid(11, 2).toInt();
    const int minute = QStringView(text).mid(14, 2).toInt();
    const int second = QStringView(text).mid(17, 2).toInt();
    return QDate::isValid(QStringView(text).left(4).toInt(), month, day) && hour < 24 &&
           minute < 60 && second < 60;
}

// The stored form of a value typed into a field; false with a message for a value that does
// not fit the field.
bool toStored(const FieldDef& field, const QVariant& value, QVariant* stored, QString* error) {
    const bool blankText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    if (value.isNull() ||
        (blankText && field.type != FieldType::Text && field.type != FieldType::Memo)) {
        *stored = QVariant();
        return true;
    }
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = value.toString();
        if (field.length > 0 && text.size() > field.length) {
            *error = QStringLiteral("“%1”最多 %2 个字符").arg(field.name).arg(field.length);
            return false;
        }
        *stored = text;
        return true;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) {
            *error = QStringLiteral("“%1”不是有效的数值").arg(value.toString());
            return false;
        }
        *stored = field.type == FieldType::Float ? QVariant(v) : QVariant(qlonglong(v));
        return true;
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QString) {
            if (isStoredDateText(value.toString())) {
                *stored = value;
                return true;
            }
            const QString normal = normaliseDateConstant(value.toString());
            if (normal.isEmpty()) {
                *error = QStringLiteral("“%1”不是有效的日期").arg(value.toString());
                return false;
            }
            *stored = normal;
            return true;
        }
        *stored = toStoredValue(value);
        return true;
    }
    case FieldType::Boolean:
        *stored = value.toBool() ? 1 : 0;
        return true;
    case FieldType::Blob:
        *stored = value.toByteArray();
        return true;
    case FieldType::Any:
        break;
    }
    *stored = toStoredValue(value);
    return true;
}

// Text under which lookups find a value: 3, 3.0 and "3" all read "3".
QString keyText(const QVariant& raw) {
    if (raw.typeId() == QMetaType::Double) {
        const double d = raw.toDouble();
        if (d == double(qlonglong(d)))
            return QString::number(qlonglong(d));
    }
    return raw.toString();
}

} // namespace

int compareFieldValues(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull()) == 0 ? 0 : (a.isNull() ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        // the office's text order, without the general comparison's look-ups
        return compareTexts(*static_cast<const QString*>(a.constData()),
                            *static_cast<const QString*>(b.constData()));
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return compareTexts(a.toString(), b.toString());
}

Dataset::Dataset(Database& db, const QString& name, QObject* parent)
    : QObject(parent)
    , m_db(db) {
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setStatement(const QString& statement) {
    m_statement = statement;
}

bool Dataset::execSql() {
    clearFailure();
    const SqlResult result = m_db.exec(m_statement, m_parameters);
    return result.ok || fail(result.error);
}

void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& keyField) {
    if (m_master) {
        disconnect(m_master, nullptr, this, nullptr);
        m_master->m_details.removeAll(this);
    }
    m_master = master;
    m_masterField = masterField;
    m_keyField = keyField;
    if (m_master) {
        m_master->m_details.append(this);
        connect(m_master, &Dataset::currentChanged, this, &Dataset::followMaster);
        connect(m_master, &Dataset::reset, this, &Dataset::followMaster);
    }
}

void Dataset::setFilter(const QString& column, const QVariant& value) {
    m_filterColumn = column;
    m_filterValue = value;
}

void Dataset::addLookupField(const FieldDef& field, const QString& keyField, Dataset* lookup,
                             const QString& lookupKeyField, const QString& resultField) {
    m_lookupDefs.append({field, Lookup{keyField, -1, lookup, lookupKeyField, resultField}});
    // the lookup's rows decide our lookup values: show them again when they change
    connect(lookup, &Dataset::reset, this, [this] {
        if (isActive() && !isEmpty())
            Q_EMIT valuesChanged();
    });
}

void Dataset::addCalculatedField(const FieldDef& field) {
    m_calcDefs << field;
}

void Dataset::clearFailure() {
    m_lastError.clear();
    m_conflict = Conflict::None;
}

bool Dataset::fail(const QString& message) {
    m_lastError = message;
    return false;
}

bool Dataset::open() {
    clearFailure();
    if (isActive())
        return true;
    Q_EMIT aboutToReset();
    if (!readSnapshot()) {
        m_rows.clear();
        m_window.reset();
        m_current = -1;
        Q_EMIT reset();
        return false;
    }
    invalidateIndex();
    setState(State::Browse);
    m_current = isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = isEmpty();
    Q_EMIT reset();
    Q_EMIT currentChanged(m_current);
    if (m_afterScroll)
        m_afterScroll(*this);
    return true;
}

bool Dataset::readSnapshot() {
    QString sql;
    QVariantList values;
    if (isTableDataset()) {
        m_baseTable = bareName(m_table);
        QStringList where;
        if (m_master) {
            where << quotedName(m_keyField) + QStringLiteral(" = ?");
            values << masterKeyValue();
        }
        if (m_filtered && !m_filterColumn.isEmpty()) {
            where << quotedName(m_filterColumn) + QStringLiteral(" = ?");
            values << m_filterValue;
        }
        sql =
            QStringLiteral("select rowid AS %1, * from %2").arg(kRowIdColumn, quotedName(m_table));
        if (!where.isEmpty())
            sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        if (m_master)
            sql += QStringLiteral(" order by ") + quotedName(m_keyField);
        if (m_db.engine() == Engine::PostgreSql)
            sql += m_master ? QStringLiteral(", rowid") : QStringLiteral(" order by rowid");
        if (!readRows(sql, values))
            return false;
    } else {
        if (m_statement.trimmed().isEmpty())
            return fail(QStringLiteral("%1: 没有查询语句").arg(name()));
        values = m_parameters;
        QString base;
        m_deferredColumns.clear();
        m_laterColumns.clear();
        m_tableColumns.clear();
        const QString statement =
            m_fetchedAsNeeded
                ? m_statement
                : withDeferredColumns(m_db, m_statement, m_readAtOpening, &m_deferredColumns,
                                      &m_laterColumns, &m_tableColumns);
        sql = withRowIdentity(statement, &base, m_db.engine());
        m_baseTable = base;
        if (sql.isEmpty()) {
            // the statement's shape says its rows cannot be written back: read as it is
            m_deferredColumns.clear();
            m_laterColumns.clear();
            m_tableColumns.clear();
            sql = m_statement;
        }
        // an engine's failure (locked, connection lost) is an error, never a read-only list
        if (!readRows(sql, values))
            return false;
    }
    m_writable = QList<bool>(m_dataFieldCount, false);
    if (!m_baseTable.isEmpty()) {
        const QStringList baseColumns = m_db.columnsOf(m_baseTable);
        for (int f = 0; f < m_dataFieldCount; ++f)
            m_writable[f] = baseColumns.contains(m_fields[f].name, Qt::CaseInsensitive);
    }
    return true;
}

std::unique_ptr<RowWindow> Dataset::newWindow(const QString& sql, const QVariantList& values) {
    // a page read fails while the rows are shown, exported or printed: the read has no result
    // to carry the engine's message, so it is kept here for whoever reads on
    return std::make_unique<RowWindow>(m_db, sql, values, kRowIdColumn,
                                       [this](const QString& message) { m_lastError = message; });
}

QString Dataset::readFailure() const {
    return m_window && m_window->failed() ? m_window->lastError() : QString();
}

bool Dataset::startWindow(const QString& sql, const QVariantList& values) {
    auto window = newWindow(sql, values);
    if (!window->start())
        return fail(window->lastError());
    if (!buildFields(window->columns(), sql))
        return false;
    m_rows.clear();
    m_window = std::move(window);
    return true;
}

bool Dataset::readRows(const QString& sql, const QVariantList& values) {
    m_laterFields.clear();
    m_isLaterField.clear();
    if (m_fetchedAsNeeded)
        return startWindow(sql, values);
    if (!m_db.ensureConnected())
        return fail(m_db.lastError());
    QSqlQuery query(m_db.handle());
    query.setForwardOnly(true);
    const bool ran = m_db.awaitAnswer([&] {
        if (!query.prepare(m_db.translate(sql)))
            return false;
        for (const QVariant& v : values)
            query.addBindValue(toStoredValue(v));
        return query.exec();
    });
    if (!ran)
        return fail(m_db.failureText(query.lastError(), kReading));

    const QSqlRecord record = query.record();
    const bool hasId = record.count() > 0 && record.fieldName(0) == kRowIdColumn;
    // a server's tables show their row identity column in "*"; it is the identity, not a field
    QStringList selected;
    QList<int> selectedAt; // where each selected column is in the query
    for (int i = hasId ? 1 : 0; i < record.count(); ++i) {
        if (m_db.engine() == Engine::PostgreSql && record.fieldName(i) == u"rowid")
            continue;
        selectedAt << i;
        selected << record.fieldName(i);
    }
    // columns left out of the statement are fields all the same, in the table's order
    const QStringList columns = m_laterColumns.isEmpty() ? selected : m_tableColumns;
    if (!buildFields(columns, sql))
        return false;

    m_rows.clear();
    const int count = int(columns.size());
    std::vector<ColumnRead> reads(count, ColumnRead::Value);
    std::vector<int> source(count, -1); // the column of the query
    m_isLaterField = QList<bool>(count, false);
    for (int i = 0; i < count; ++i) {
        // a join may repeat a name; a whole table's columns are unique
        const int at = m_laterColumns.isEmpty() ? i : int(selected.indexOf(columns[i]));
        source[i] = at < 0 ? -1 : selectedAt[at];
        if (m_deferredColumns.contains(columns[i])) {
            reads[i] = ColumnRead::Presence;
        } else if (m_laterColumns.contains(columns[i])) {
            reads[i] = ColumnRead::Later;
            m_laterFields << i;
            m_isLaterField[i] = true;
        }
    }
    const QVariant presentBlob = QVariant::fromValue(DeferredBlob{});
    Bookmark serial = 0;
    while (query.next()) {
        Row row;
        row.id = hasId ? query.value(0).toLongLong() : serial++;
        row.partial = !m_laterFields.isEmpty();
        row.values.resize(count);
        QVariant* values = row.values.data();
        for (int i = 0; i < count; ++i) {
            switch (reads[i]) {
            case ColumnRead::Value:
                values[i] = columnValue(query, source[i]);
                break;
            case ColumnRead::Presence:
                if (query.value(source[i]).toBool())
                    values[i] = presentBlob;
                break;
            case ColumnRead::Later:
                break; // read with the rest of the row
            }
        }
        m_rows << std::move(row);
    }
    if (query.lastError().isValid())
        return fail(m_db.failureText(query.lastError(), kReading));
    return true;
}

bool Dataset::buildFields(const QStringList& columns, const QString& sql) {
    const QList<const TableDef*> tables = tablesNamedIn(sql, m_baseTable);
    FieldDefs fields;
    for (const QString& column : columns) {
        FieldDef def{column, FieldType::Any, 0};
        auto declared =
            std::find_if(m_declared.cbegin(), m_declared.cend(), [&](const FieldDef& f) {
                return f.name.compare(column, Qt::CaseInsensitive) == 0;
            });
        if (declared != m_declared.cend()) {
            def = *declared;
            def.name = column;
        } else {
            for (const TableDef* t : tables) {
                if (const FieldDef* f = t->field(column)) {
                    def = *f;
                    def.name = column;
                    break;
                }
            }
        }
        fields << def;
    }
    for (const FieldDef& d : m_declared) {
        if (!columns.contains(d.name, Qt::CaseInsensitive))
            return fail(QStringLiteral("%1: 找不到字段“%2”").arg(name(), d.name));
    }
    m_dataFieldCount = int(fields.size());
    m_lookups.clear();
    for (qsizetype i = 0; i < m_lookupDefs.size(); ++i) {
        Lookup lookup = m_lookupDefs[i].second;
        lookup.keyField = int(columns.indexOf(lookup.keyFieldName));
        m_lookups.insert(int(fields.size()), lookup);
        fields << m_lookupDefs[i].first;
    }
    fields << m_calcDefs;
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toLower(), i);
    return true;
}

void Dataset::close() {
    // typed input goes through leaveRecord (stored or refused) or cancel, never silently here
    Q_ASSERT_X(!isModified(), "Dataset::close",
               qPrintable(name() + QStringLiteral(" holds typed changes")));
    m_insertQuery.reset();
    if (!isActive())
        return;
    Q_EMIT aboutToReset();
    m_rows.clear();
    m_window.reset();
    m_laterFields.clear();
    m_isLaterField.clear();
    m_current = -1;
    m_bof = m_eof = true;
    invalidateIndex();
    setState(State::Inactive);
    Q_EMIT reset();
}

bool Dataset::refresh() {
    // a record being typed is left as a move leaves it: stored, dropped when untouched, or the
    // refresh does not happen
    if (isActive() && !leaveRecord())
        return false;
    return reload(true);
}

bool Dataset::reopen(const QString& statement, const QVariantList& parameters) {
    if (isActive() && !leaveRecord())
        return false;
    setStatement(statement);
    setParameters(parameters);
    return reload(false);
}

bool Dataset::reload(bool nearbyWhenGone) {
    const bool hadRows = isActive() && !isEmpty();
    const Bookmark mark = hadRows ? bookmark() : -1;
    const int row = m_current;
    close();
    if (!open())
        return false;
    if (hadRows && !gotoBookmark(mark) && nearbyWhenGone && !isEmpty())
        moveTo(std::min(row, recordCount() - 1));
    return true;
}

int Dataset::fieldIndex(const QString& name) const {
    return m_fieldIndex.value(name.toLower(), -1);
}

FieldDef Dataset::field(const QString& name) const {
    const int i = fieldIndex(name);
    return i >= 0 ? m_fields[i] : FieldDef{};
}

void Dataset::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void Dataset::setCurrent(int row) {
    const bool moved = row != m_current;
    m_current = row;
    if (moved) {
        Q_EMIT currentChanged(row);
        if (m_afterScroll)
            m_afterScroll(*this);
    }
}

bool Dataset::leaveRecord() {
    // views following the removal of a cancelled row do not move the cursor
    if (m_cancellingInsert)
        return false;
    // a master move reloads the details: what was typed into them is stored first, and a
    // detail that cannot be stored keeps the master where it is
    for (const QPointer<Dataset>& detail : std::as_const(m_details))
        if (detail && detail->isActive() && !detail->leaveRecord())
            return false;
    // a record nobody changed is left without storing it or running its rules: a new one is
    // dropped, an edited one goes back to browsing
    if (isEditing() && !isModified()) {
        cancel();
        return true;
    }
    return !isEditing() || post();
}

bool Dataset::first() {
    if (!isActive() || !leaveRecord())
        return false;
    setCurrent(isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = isEmpty();
    return true;
}

bool Dataset::last() {
    if (!isActive() || !leaveRecord())
        return false;
    const int count = recordCount();
    setCurrent(count - 1);
    m_eof = true;
    m_bof = count == 0;
    return true;
}

bool Dataset::next() {
    if (!isActive() || !leaveRecord())
        return false;
    if (hasRow(m_current + 1)) {
        m_bof = m_eof = false;
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
    return true;
}

bool Dataset::prior() {
    if (!isActive() || !leaveRecord())
        return false;
    if (m_current > 0) {
        m_bof = m_eof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
    return true;
}

bool Dataset::moveTo(int row) {
    if (!isActive() || !hasRow(row) || !leaveRecord())
        return false;
    m_bof = m_eof = false;
    setCurrent(row);
    return true;
}

bool Dataset::locate(const QString& fieldName, const QVariant& value, Qt::CaseSensitivity cs) {
    const int f = fieldIndex(fieldName);
    if (f < 0 || !isActive())
        return false;
    if (isLaterField(f))
        readAllLaterValues();
    const QString wanted = keyText(toStoredValue(value));
    const int found = firstRow([&](int row, const Row& values) {
        return keyText(f < m_dataFieldCount ? values.values[f] : valueAt(row, f))
                   .compare(wanted, cs) == 0;
    });
    return found >= 0 && moveTo(found);
}

int Dataset::firstRow(const std::function<bool(int row, const Row&)>& matches) const {
    int found = -1;
    if (m_window) {
        // rows that cannot be read match nothing; readFailure() says why
        std::ignore = m_window->forEach([&](int row, const Row& values) {
            if (matches(row, values))
                found = row;
            return found < 0;
        });
        return found;
    }
    for (int row = 0; row < m_rows.size() && found < 0; ++row)
        if (matches(row, m_rows[row]))
            found = row;
    return found;
}

Dataset::Bookmark Dataset::bookmark() const {
    return m_current >= 0 ? rowAt(m_current).id : -1;
}

bool Dataset::gotoBookmark(Bookmark bookmark) {
    const int row = m_window ? m_window->find(bookmark)
                             : firstRow([bookmark](int, const Row& r) { return r.id == bookmark; });
    return row >= 0 && moveTo(row);
}

int Dataset::recordCount() const {
    return m_window ? m_window->count() : int(m_rows.size());
}

bool Dataset::hasRow(int row) const {
    return m_window ? m_window->hasRow(row) : row >= 0 && row < m_rows.size();
}

Dataset::Row Dataset::rowAt(int row) const {
    return m_window ? m_window->row(row) : m_rows.value(row);
}

QVariant Dataset::storedValue(int row, int field) const {
    if (m_window)
        return m_window->row(row).values.value(field);
    if (row < 0 || row >= m_rows.size())
        return {};
    if (m_rows[row].partial && isLaterField(field))
        readLaterValues(row);
    return m_rows[row].values.value(field);
}

bool Dataset::isLaterField(int field) const {
    return field >= 0 && field < m_isLaterField.size() && m_isLaterField[field];
}

void Dataset::readLaterValues(int row) const {
    if (row < 0 || row >= m_rows.size() || !m_rows[row].partial)
        return;
    QList<int> rows;
    for (int r = row; r < m_rows.size() && rows.size() < kRowsReadTogether; ++r)
        if (m_rows[r].partial)
            rows << r;
    fillLaterValues(rows, false);
}

void Dataset::readAllLaterValues() const {
    if (m_laterFields.isEmpty())
        return;
    QList<int> rows;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].partial)
            rows << r;
    if (fillLaterValues(rows, true)) { // every row holds every value now
        m_laterFields.clear();
        m_isLaterField.clear();
    }
}

bool Dataset::fillLaterValues(const QList<int>& rows, bool wholeTable) const {
    QStringList columns;
    for (int f : std::as_const(m_laterFields))
        columns << quotedName(m_fields[f].name);
    QHash<Bookmark, int> rowOf;
    QVariantList ids;
    for (int r : rows) {
        rowOf.insert(m_rows[r].id, r);
        ids << m_rows[r].id;
    }
    const QString where = wholeTable
                              ? QString()
                              : QStringLiteral(" where rowid in (%1)")
                                    .arg(QStringList(ids.size(), QStringLiteral("?")).join(u','));
    const SqlResult read =
        m_db.exec(QStringLiteral("select rowid, %1 from %2%3")
                      .arg(columns.join(QStringLiteral(", ")), quotedName(m_baseTable), where),
                  wholeTable ? QVariantList() : ids);
    if (!read.ok)
        return false; // still partial: asked again, they are read again
    for (const QVariantList& values : read.rows) {
        const auto r = rowOf.constFind(values.value(0).toLongLong());
        if (r == rowOf.cend())
            continue;
        for (int i = 0; i < m_laterFields.size(); ++i)
            m_rows[*r].values[m_laterFields[i]] = values.value(i + 1);
    }
    // rows deleted since opening keep their left-out values empty
    for (int r : std::as_const(rows))
        m_rows[r].partial = false;
    return true;
}

bool Dataset::holdAllRows() {
    if (!m_window)
        return true;
    // the record being worked on is found again by its identity: rows another seat added or
    // removed before it since its page was read must not turn a store onto its neighbour
    const std::optional<Row> shown =
        m_current >= 0 ? std::optional<Row>(rowAt(m_current)) : std::nullopt;
    QList<Row> rows;
    if (!m_window->forEach([&rows](int, const Row& row) {
            rows << row;
            return true;
        }))
        return fail(m_window->lastError());
    int place = m_current;
    if (shown) {
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                        [&](const Row& row) { return row.id == shown->id; });
        if (found != rows.cend()) {
            place = int(found - rows.cbegin());
        } else {
            // gone meanwhile: it stays as it was shown, and a store through it finds it gone
            place = std::min(m_current, int(rows.size()));
            rows.insert(place, *shown);
        }
    }
    const std::optional<int> counted = m_window->knownCount();
    const bool changed = (counted && *counted != rows.size()) || place != m_current;
    if (changed)
        Q_EMIT aboutToReset();
    m_window.reset();
    m_rows = std::move(rows);
    m_current = place;
    invalidateIndex();
    if (changed)
        Q_EMIT reset();
    return true;
}

QVariant Dataset::value(const QString& field) const {
    const int index = fieldIndex(field);
    // asking an open dataset for a field it does not have is a mistake in the caller
    Q_ASSERT_X(index >= 0 || !isActive(), "Dataset::value",
               qPrintable(name() + QLatin1String(" has no field ") + field));
    return m_current >= 0 ? valueAt(m_current, index) : QVariant();
}

QVariant Dataset::valueAt(int row, const QString& field) const {
    return valueAt(row, fieldIndex(field));
}

QVariant Dataset::valueAt(int row, int field) const {
    if (field < 0 || field >= m_fields.size() || !hasRow(row))
        return {};
    if (field < m_dataFieldCount) {
        const QVariant raw = storedValue(row, field);
        if (!isDeferred(raw))
            return fromStored(raw, m_fields[field].type);
        return m_db
            .exec(QStringLiteral("select %1 from %2 where rowid = ?")
                      .arg(quotedName(m_fields[field].name), quotedName(m_baseTable)),
                  {rowAt(row).id})
            .rows.value(0)
            .value(0)
            .toByteArray();
    }
    if (const auto lookup = m_lookups.constFind(field); lookup != m_lookups.cend()) {
        Dataset* other = lookup->dataset;
        if (!other || !other->isActive() || lookup->keyField < 0)
            return {};
        const int found = other->findRow(other->fieldIndex(lookup->lookupKeyField),
                                         storedValue(row, lookup->keyField));
        return found >= 0 ? other->valueAt(found, lookup->resultField) : QVariant();
    }
    if (!m_calcFields)
        return {};
    QVariantHash calc;
    m_calcFields(*this, row, calc);
    return calc.value(m_fields[field].name);
}

QString Dataset::text(const QString& field) const {
    return m_current >= 0 ? displayText(m_current, fieldIndex(field)) : QString();
}

QString Dataset::displayText(int row, int field) const {
    if (field >= 0 && field < m_dataFieldCount && hasRow(row)) {
        const QVariant raw = storedValue(row, field);
        if (isDeferred(raw))
            return displayValue(QByteArray()); // what a blob shows, without reading it
        // a date stored in its text form shows as that text: exports and prints show every
        // date of a long listing, and reading each into a date to write it out again costs
        if (m_fields[field].type == FieldType::Date && raw.typeId() == QMetaType::QString &&
            isStoredDateText(raw.toString())) {
            const QString text = raw.toString();
            return text.endsWith(QLatin1String(" 00:00:00")) ? text.left(10) : text;
        }
        return displayValue(fromStored(raw, m_fields[field].type));
    }
    return displayValue(valueAt(row, field));
}

int Dataset::findRow(int field, const QVariant& value) const {
    if (field < 0 || field >= m_dataFieldCount || value.isNull())
        return -1;
    if (m_window) { // no index: it would hold every row's value
        const QString wanted = keyText(value);
        return firstRow(
            [&](int, const Row& row) { return keyText(row.values.value(field)) == wanted; });
    }
    if (isLaterField(field))
        readAllLaterValues();
    auto index = m_index.find(field);
    if (index == m_index.end()) {
        index = m_index.insert(field, {});
        for (int row = int(m_rows.size()) - 1; row >= 0; --row)
            index->insert(keyText(m_rows[row].values[field]), row);
    }
    return index->value(keyText(value), -1);
}

void Dataset::invalidateIndex() const {
    m_index.clear();
}

bool Dataset::setValue(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0)
        return fail(QStringLiteral("%1: 找不到字段“%2”").arg(name(), field));
    return setValueAt(f, value);
}

bool Dataset::setValueAt(int field, const QVariant& value) {
    clearFailure();
    if (!isEditing())
        return fail(QStringLiteral("%1: 数据集不在编辑或新增状态").arg(name()));
    if (field < 0 || field >= m_dataFieldCount)
        return fail(QStringLiteral("%1: 字段不能修改").arg(name()));
    // no path stores text an engine would refuse or give back changed
    if (value.typeId() == QMetaType::QString)
        if (const QString problem = unstorableTextProblem(value.toString()); !problem.isEmpty())
            return fail(problem);
    QVariant stored;
    QString error;
    if (!toStored(m_fields[field], value, &stored, &error))
        return fail(error);
    m_rows[m_current].values[field] = stored;
    m_modified[field] = true;
    invalidateIndex();
    Q_EMIT rowChanged(m_current);
    return true;
}

bool Dataset::edit() {
    clearFailure();
    if (!isActive())
        return fail(QStringLiteral("%1: 数据集未打开").arg(name()));
    if (isEditing())
        return true;
    if (isReadOnly())
        return fail(QStringLiteral("%1: 数据集只读").arg(name()));
    if (!holdAllRows())
        return false;
    if (m_rows.isEmpty())
        return insert();
    readLaterValues(m_current);
    m_backup = m_rows[m_current];
    m_modified = QList<bool>(m_dataFieldCount, false);
    setState(State::Edit);
    return true;
}

bool Dataset::insert() {
    return insertAt(m_current < 0 ? 0 : m_current);
}

bool Dataset::append() {
    return insertAt(recordCount());
}

QVariant Dataset::masterKeyValue() const {
    if (!m_master || !m_master->isActive() || m_master->recNo() < 0)
        return {};
    const int f = m_master->fieldIndex(m_masterField);
    return f >= 0 && f < m_master->m_dataFieldCount ? m_master->storedValue(m_master->recNo(), f)
                                                    : QVariant();
}

bool Dataset::insertAt(int row) {
    clearFailure();
    if (!isActive())
        return fail(QStringLiteral("%1: 数据集未打开").arg(name()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: 数据集只读").arg(name()));
    if (!leaveRecord())
        return false;
    if (m_beforeInsert && !m_beforeInsert(*this))
        return false;
    if (!holdAllRows())
        return false;
    row = std::clamp(row, 0, int(m_rows.size()));
    Row fresh;
    fresh.values = QVariantList(m_dataFieldCount);
    if (m_master) {
        const int key = fieldIndex(m_keyField);
        if (key >= 0 && key < m_dataFieldCount)
            fresh.values[key] = masterKeyValue();
    }
    m_modified = QList<bool>(m_dataFieldCount, false);
    m_insertedFrom = m_current;
    Q_EMIT aboutToInsertRow(row);
    m_rows.insert(row, fresh);
    invalidateIndex();
    Q_EMIT rowInserted(row);
    setState(State::Insert);
    m_bof = m_eof = false;
    m_current = -1; // a new row is always a move
    setCurrent(row);
    return true;
}

bool Dataset::writeRow(bool joinsTransaction) {
    Row& row = m_rows[m_current];
    QStringList columns;
    QVariantList values;
    for (int f = 0; f < m_dataFieldCount; ++f) {
        if (!m_writable[f])
            continue;
        const bool wanted = m_state == State::Edit ? m_modified[f] : !row.values[f].isNull();
        if (wanted) {
            columns << quotedName(m_fields[f].name);
            values << row.values[f];
        }
    }
    const QString table = quotedName(m_baseTable);
    if (m_state == State::Edit) {
        if (columns.isEmpty())
            return true;
        // the changed columns must still hold what this seat read: another seat's store since
        // then leaves the row unmatched instead of overwritten (pictures are not compared)
        QStringList where{QStringLiteral("rowid = ?")};
        values << row.id;
        for (int f = 0; f < m_dataFieldCount && !m_overwriting; ++f) {
            const QVariant& original = m_backup.values[f];
            if (!m_writable[f] || !m_modified[f] || m_fields[f].type == FieldType::Blob ||
                isDeferred(original))
                continue;
            where << quotedName(m_fields[f].name) +
                         (m_db.engine() == Engine::Sqlite
                              ? QStringLiteral(" is ?")
                              : QStringLiteral(" is not distinct from ?"));
            values << original;
        }
        const SqlResult r = m_db.exec(QStringLiteral("update %1 set %2 = ? where %3")
                                          .arg(table, columns.join(QStringLiteral(" = ?, ")),
                                               where.join(QStringLiteral(" and "))),
                                      values);
        if (!r.ok)
            return fail(r.error);
        return r.rowsAffected > 0 || rowNotFound(row.id);
    }
    // counters the row leaves empty take the table's next numbers
    const auto takesCounter = [&](int f) {
        return m_fields[f].type == FieldType::AutoInc && row.values[f].isNull();
    };
    // a run of appends inside a caller's transaction waits in the server's queue and is written
    // many rows at a time; a post that commits its own transaction right after gains nothing
    if (BatchedInserts* batch = joinsTransaction ? m_db.batchedInserts() : nullptr) {
        QStringList counters;
        for (int f = 0; f < m_dataFieldCount; ++f)
            if (takesCounter(f))
                counters << m_fields[f].name;
        const std::optional<BatchedInserts::NewRow> stored =
            batch->append(table, columns, values, counters);
        if (!stored)
            return fail(batch->failure());
        row.id = stored->rowId;
        for (int f = 0, next = 0; f < m_dataFieldCount; ++f)
            if (takesCounter(f))
                row.values[f] = stored->counters.value(next++);
        return true;
    }
    const QString sql =
        columns.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    // a server hands back the new row's identity (and counters) only when asked
    QStringList returned;
    if (m_db.engine() == Engine::PostgreSql) {
        returned << QStringLiteral("rowid");
        for (int f = 0; f < m_dataFieldCount; ++f)
            if (takesCounter(f))
                returned << quotedName(m_fields[f].name);
    }
    const QString returning =
        returned.isEmpty() ? QString() : QStringLiteral(" returning ") + returned.join(u',');
    m_db.finishReaders();
    if (!m_db.ensureConnected())
        return fail(m_db.lastError());
    // a run of appends (a terminal read) stores the same columns each time: prepare once (on
    // this connection: a reconnected server knows nothing prepared before)
    if (!m_insertQuery || m_insertSql != sql + returning ||
        m_insertConnection != m_db.connectionNumber()) {
        m_insertQuery = std::make_unique<QSqlQuery>(m_db.handle());
        m_insertSql = sql + returning;
        m_insertConnection = m_db.connectionNumber();
        QSqlQuery& query = *m_insertQuery;
        if (!m_db.awaitAnswer([&] { return query.prepare(m_db.translate(m_insertSql)); })) {
            const QString error = m_db.failureText(query.lastError(), kStoring);
            m_insertQuery.reset();
            return fail(error);
        }
    }
    QSqlQuery& query = *m_insertQuery;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, toStoredValue(values[i]));
    if (!m_db.awaitAnswer([&] { return query.exec(); }))
        return fail(m_db.failureText(query.lastError(), kStoring));
    if (returned.isEmpty()) {
        row.id = query.lastInsertId().toLongLong();
        for (int f = 0; f < m_dataFieldCount; ++f)
            if (takesCounter(f))
                row.values[f] = row.id;
        return true;
    }
    if (!query.next())
        return fail(m_db.failureText(query.lastError(), kStoring));
    row.id = query.value(0).toLongLong();
    for (int f = 0, next = 1; f < m_dataFieldCount; ++f)
        if (takesCounter(f))
            row.values[f] = query.value(next++);
    query.finish();
    return true;
}

bool Dataset::post() {
    clearFailure();
    if (!isEditing())
        return true;
    // what the rules write beside the row (card register rows, details) is stored with the row
    // or not at all; inside a caller's transaction it joins that one
    TransactionScope transaction(m_db);
    if (!m_db.inTransaction())
        return fail(m_db.lastError());
    if (m_beforePost && !m_beforePost(*this))
        return false;
    const bool settledByHook = !isEditing();
    if (!settledByHook && !writeRow(!transaction.isActive()))
        return false;
    if (transaction.isActive() && !transaction.commit())
        return fail(m_db.lastError());
    if (settledByHook)
        return true;
    invalidateIndex();
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
    return true;
}

void Dataset::cancel() {
    if (m_state == State::Edit) {
        m_rows[m_current] = m_backup;
        invalidateIndex();
        setState(State::Browse);
        Q_EMIT rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int row = m_current;
        m_cancellingInsert = true;
        Q_EMIT aboutToRemoveRow(row);
        m_rows.removeAt(row);
        invalidateIndex();
        Q_EMIT rowRemoved(row);
        m_cancellingInsert = false;
        setState(State::Browse);
        m_current = -2; // force the move notification
        setCurrent(m_rows.isEmpty() ? -1 : std::clamp(m_insertedFrom, 0, int(m_rows.size()) - 1));
    }
}

bool Dataset::deleteRecord() {
    clearFailure();
    if (!isActive())
        return fail(QStringLiteral("%1: 数据集未打开").arg(name()));
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (!holdAllRows())
        return false;
    if (m_rows.isEmpty())
        return fail(QStringLiteral("%1: 没有可删除的记录").arg(name()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: 数据集只读").arg(name()));
    // what the rules remove beside the row (its card register row) goes with it or stays
    TransactionScope transaction(m_db);
    if (!m_db.inTransaction())
        return fail(m_db.lastError());
    if (m_beforeDelete && !m_beforeDelete(*this)) {
        // a rule that refused, or deleted its own way (a detail entry in place of the record),
        // keeps what it wrote; a rule the database failed keeps nothing
        if (m_lastError.isEmpty() && transaction.isActive() && !transaction.commit())
            return fail(m_db.lastError());
        return false;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.isEmpty() || m_current < 0)
        return true;
    const SqlResult r =
        m_db.exec(QStringLiteral("delete from %1 where rowid = ?").arg(quotedName(m_baseTable)),
                  {m_rows[m_current].id});
    if (!r.ok)
        return fail(r.error);
    if (r.rowsAffected == 0) {
        m_conflict = Conflict::RowDeleted; // nothing of this seat's is lost: the row is gone
        removeCurrentRow();
        return fail(kRowDeletedElsewhere);
    }
    if (transaction.isActive() && !transaction.commit())
        return fail(m_db.lastError());
    removeCurrentRow();
    return true;
}

void Dataset::removeCurrentRow() {
    const int row = m_current;
    Q_EMIT aboutToRemoveRow(row);
    m_rows.removeAt(row);
    invalidateIndex();
    Q_EMIT rowRemoved(row);
    m_current = -2;
    setCurrent(m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1));
    m_eof = m_rows.isEmpty();
}

bool Dataset::rowNotFound(Bookmark id) {
    const SqlResult still = m_db.exec(
        QStringLiteral("select count(*) from %1 where rowid = ?").arg(quotedName(m_baseTable)),
        {id});
    if (!still.ok)
        return fail(still.error);
    if (still.rows.value(0).value(0).toInt() > 0) {
        m_conflict = Conflict::RowChanged;
        return fail(kRowChangedElsewhere);
    }
    // the input stays, as a new record: the next store writes it anew through the rules
    m_conflict = Conflict::RowDeleted;
    Row& row = m_rows[m_current];
    row.id = -1;
    m_modified = QList<bool>(m_dataFieldCount, true);
    m_insertedFrom = m_current;
    setState(State::Insert);
    return fail(kRowDeletedElsewhere);
}

bool Dataset::postOverwriting() {
    m_overwriting = true;
    const bool stored = post();
    m_overwriting = false;
    return stored;
}

bool Dataset::reloadRecord() {
    cancel();
    return refresh();
}

void Dataset::sortBy(int field, Qt::SortOrder order) {
    if (!isActive() || field < 0 || field >= m_fields.size() || !leaveRecord())
        return;
    if (m_window && field < m_dataFieldCount && sortWindow(field, order))
        return;
    if (!holdAllRows())
        return;
    if (isLaterField(field))
        readAllLaterValues();
    const Bookmark mark = bookmark();
    QList<QVariant> keys;
    keys.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        keys << valueAt(row, field);
    // positions are sorted, not the keys: moving an int is cheaper than moving a value
    std::vector<int> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    const QVariant* key = keys.constData();
    std::stable_sort(positions.begin(), positions.end(), [key, order](int a, int b) {
        const int c = compareFieldValues(key[a], key[b]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    Q_EMIT aboutToReset();
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int position : positions)
        sorted << std::move(m_rows[position]);
    m_rows = std::move(sorted);
    invalidateIndex();
    Q_EMIT reset();
    m_current = -2;
    if (!gotoBookmark(mark))
        setCurrent(m_rows.isEmpty() ? -1 : 0);
}

bool Dataset::sortWindow(int field, Qt::SortOrder order) {
    QStringList columns;
    if (m_window->hasIdentity())
        columns << kRowIdColumn;
    for (int f = 0; f < m_dataFieldCount; ++f)
        columns << m_fields[f].name;
    QSet<QString> names;
    for (const QString& column : std::as_const(columns))
        names.insert(column.toLower());
    if (names.size() != columns.size())
        return false; // a repeated name cannot be told apart outside the statement
    for (QString& column : columns)
        column = quotedName(column);
    // equal values keep their present order, as in the client-side sort; empty values come
    // first, as the file orders them (a server orders them last unless told)
    const bool ascending = order == Qt::AscendingOrder;
    const QString direction =
        m_db.engine() == Engine::Sqlite
            ? (ascending ? QStringLiteral("asc") : QStringLiteral("desc"))
            : (ascending ? QStringLiteral("asc nulls first") : QStringLiteral("desc nulls last"));
    const QString sorted =
        QStringLiteral("select %1 from (select *, row_number() over () AS __position from (%2) as "
                       "unsorted) as numbered order by %3 %4, __position")
            .arg(columns.join(QStringLiteral(", ")), m_window->statement(),
                 quotedName(m_fields[field].name), direction);
    auto window = newWindow(sorted, m_window->parameters());
    if (!window->start() || window->columns().size() != m_dataFieldCount)
        return false;
    window->takeCount(*m_window);
    const Bookmark mark = bookmark();
    Q_EMIT aboutToReset();
    m_window = std::move(window);
    Q_EMIT reset();
    m_current = -2;
    if (!gotoBookmark(mark))
        setCurrent(isEmpty() ? -1 : 0);
    return true;
}

void Dataset::followMaster() {
    if (!isActive())
        return;
    // the master moved without asking (a reopen or a deletion): keep what was typed if the
    // rules allow it; a refused row cannot follow the master and is let go
    if (isEditing() && (!isModified() || !post()))
        cancel();
    close();
    // a failed reload leaves the detail closed; lastError() keeps the reason for its window
    std::ignore = open();
}

QString displayValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

} // namespace zlv
