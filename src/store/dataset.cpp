/*
 * Turns a declared statement or table into rows, a field list and a cursor, and keeps detail
 * datasets in step with their master. Opening builds the SQL, reads it into a row source, types
 * the fields, and then sets the state and cursor before telling listeners. Cursor moves, refresh()
 * and reopen() first pass through leaveRecord(), so typed input is stored or the move is refused.
 * Closing replaces the row source with an empty one, and a master's signals make its open details
 * close and open again.
 */
#include "dataset.h"

#include "database.h"
#include "datasetstatement.h"
#include "latercolumnrows.h"
#include "rowsnapshot.h"
#include "rowwindow.h"
#include "schema.h"

#include <algorithm>
#include <tuple>

namespace zlv {

Dataset::Dataset(Database& db, const QString& name, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_source(std::make_unique<RowSnapshot>())
    , m_writer(db) {
    // The object name doubles as the dataset's name: name() reads it back, and error messages
    // start with it.
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setStatement(const QString& statement) {
    m_statement = statement;
}

// Shares m_statement and m_parameters with open(), but leaves rows, cursor and state alone, so a
// dataset that is already open goes on showing what it read before.
bool Dataset::execSql() {
    clearFailure();
    const SqlResult result = m_db.exec(m_statement, m_parameters);
    return result.ok || fail(result.error);
}

// Linking reads nothing by itself; the master's key is picked up at the next open. A null master
// unlinks the dataset.
void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& keyField) {
    if (m_master) {
        disconnect(m_master, nullptr, this, nullptr);
        m_master->m_details.removeAll(this);
    }
    m_master = master;
    m_masterField = masterField;
    m_keyField = keyField;
    if (m_master) {
        // The two directions serve different moments: through m_details the master has its details
        // store their input before it moves, and through the signals they reload afterwards.
        // Closing emits reset without currentChanged, so both signals are needed.
        m_master->m_details.append(this);
        connect(m_master, &Dataset::currentChanged, this, &Dataset::followMaster);
        connect(m_master, &Dataset::reset, this, &Dataset::followMaster);
    }
}

// Takes effect at the next open of a table dataset, and then only while filtering is on and the
// column name is not empty.
void Dataset::setFilter(const QString& column, const QVariant& value) {
    m_filterColumn = column;
    m_filterValue = value;
}

void Dataset::addLookupField(const FieldDef& field, const QString& keyField, Dataset* lookup,
                             const QString& lookupKeyField, const QString& resultField) {
    // The key index stays -1 here because the result's columns are not known yet; buildFields()
    // works on a copy and fills it in at each opening.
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

// An open dataset returns true at once without reading again; refresh() is the way to get fresh
// rows. After a failure the state is still Inactive, there is no current row, and aboutToReset has
// been paired with reset.
bool Dataset::open() {
    clearFailure();
    if (isActive())
        return true;
    Q_EMIT aboutToReset();
    if (!readSnapshot()) {
        emptyRows();
        m_current = -1;
        Q_EMIT reset();
        return false;
    }
    // State, cursor and the bof/eof marks are set before the signals because details answer them
    // by reading this dataset's current key. currentChanged is sent even when the row number is
    // the same as before, since the rows behind it are new.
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

// Most of these settings replace the earlier ones, but calculated fields are appended, so
// declaring the same dataset twice would list them twice.
void Dataset::declare(const DatasetDeclaration& declaration) {
    setStatement(declaration.statement);
    setTable(declaration.table);
    setBaseTable(declaration.baseTable, declaration.baseAlias);
    setJoinedTables(declaration.joinedTables);
    setWritable(declaration.writable);
    setFetchMode(declaration.fetch, declaration.columnsReadAtOpening);
    setDeclaredFields(declaration.fields);
    for (const FieldDef& field : declaration.calculatedFields)
        addCalculatedField(field);
}

void Dataset::setBaseTable(const QString& table, const QString& alias) {
    m_declaredBase = table;
    m_baseAlias = alias;
}

void Dataset::setFetchMode(FetchMode mode, const QStringList& columnsReadAtOpening) {
    m_fetch = mode;
    m_readAtOpening = columnsReadAtOpening;
}

// m_baseTable has to be set before readRows(), because buildFields() takes column types from it.
// The plan stays empty unless a query dataset with a base table leaves columns out at opening.
bool Dataset::readSnapshot() {
    ColumnsAtOpening plan;
    if (isTableDataset()) {
        m_baseTable = bareName(m_table);
        QVariantList values;
        // The values follow the order of the columns handed to tableRowsStatement(): master key,
        // then filter. A closed or empty master still adds a value, a null one, so values and
        // columns stay in step.
        if (m_master)
            values << masterKeyValue();
        const bool filtered = m_filtered && !m_filterColumn.isEmpty();
        if (filtered)
            values << m_filterValue;
        const QString sql =
            tableRowsStatement(m_table, m_master ? m_keyField : QString(),
                               filtered ? m_filterColumn : QString(), m_db.dialect());
        if (!readRows(sql, values, plan))
            return false;
    } else {
        if (m_statement.trimmed().isEmpty())
            return fail(QStringLiteral("%1: 没有查询语句").arg(name()));
        m_baseTable = m_declaredBase;
        QString sql = m_statement;
        // Columns are narrowed first and the row identity is added to that result. Without a base
        // table neither happens, and the dataset is read-only.
        if (!m_baseTable.isEmpty()) {
            if (m_fetch == FetchMode::ColumnsAtOpening)
                sql = withColumnsAtOpening(m_db, sql, m_baseTable, m_readAtOpening, &plan);
            sql = withRowIdentity(sql, m_baseAlias.isEmpty() ? m_baseTable : m_baseAlias,
                                  m_db.dialect());
            if (sql.isEmpty())
                return fail(QStringLiteral("%1: 查询语句不是 select").arg(name()));
        }
        // an engine's failure (locked, connection lost) is an error, never a read-only list
        if (!readRows(sql, m_parameters, plan))
            return false;
    }
    // Columns the base table lacks, such as those of a joined table, stay false. With a base table
    // holding the first two of three result columns, the list is true, true, false.
    m_writable = QList<bool>(m_dataFieldCount, false);
    if (!m_baseTable.isEmpty()) {
        const QStringList baseColumns = m_db.columnsOf(m_baseTable);
        for (int f = 0; f < m_dataFieldCount; ++f)
            m_writable[f] = baseColumns.contains(m_fields[f].name, Qt::CaseInsensitive);
    }
    // Only the data fields are passed on; lookup and calculated fields lie behind m_dataFieldCount
    // and have no column to be stored in.
    m_writer.setTable(m_baseTable, m_fields.first(m_dataFieldCount), m_writable);
    return true;
}

std::unique_ptr<RowWindow> Dataset::newWindow(const QString& sql, const QVariantList& values) {
    // a page read fails while the rows are shown, exported or printed: the read has no result
    // to carry the engine's message, so it is kept here for whoever reads on
    return std::make_unique<RowWindow>(m_db, sql, values, rowIdentityColumn(),
                                       [this](const QString& message) { m_lastError = message; });
}

// Asks the row source rather than m_lastError, which the next open() or execSql() clears.
QString Dataset::readFailure() const {
    return m_source->readFailure();
}

// The window takes the place of m_source only after it has started and its fields are built; a
// failure before that leaves the old source in place.
bool Dataset::startWindow(const QString& sql, const QVariantList& values) {
    auto window = newWindow(sql, values);
    if (!window->start())
        return fail(window->lastError());
    if (!buildFields(window->columns()))
        return false;
    m_source = std::move(window);
    return true;
}

// Fields are built before the source is replaced, so a missing declared field stops the opening
// early. When columns were left out, the source also gets the base table, from which they can be
// read later.
bool Dataset::readRows(const QString& sql, const QVariantList& values,
                       const ColumnsAtOpening& plan) {
    if (m_fetch == FetchMode::AsNeeded)
        return startWindow(sql, values);
    StatementRows read;
    QString error;
    if (!readStatementRows(m_db, sql, values, rowIdentityColumn(), plan, &read, &error))
        return fail(error);
    if (!buildFields(read.columns))
        return false;
    if (read.laterColumns.isEmpty())
        m_source = std::make_unique<RowSnapshot>(std::move(read.rows));
    else
        m_source = std::make_unique<LaterColumnRows>(m_db, m_baseTable, read.columns,
                                                     read.laterColumns, std::move(read.rows));
    return true;
}

void Dataset::emptyRows() {
    m_source = std::make_unique<RowSnapshot>();
}

// A column's type comes from its declared field, else from the first table that has it, base table
// before joined ones, else it is Any. The name keeps the spelling of the result.
bool Dataset::buildFields(const QStringList& columns) {
    // the result's column types: the base table's, then those of the tables joined to it
    QList<const TableDef*> tables;
    for (const QString& table : QStringList{m_baseTable} + m_joinedTables)
        if (const TableDef* def = schemaTable(table))
            tables << def;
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
    // Checked before any member changes, so a refusal leaves the previous field list and index
    // whole.
    for (const FieldDef& d : m_declared) {
        if (!columns.contains(d.name, Qt::CaseInsensitive))
            return fail(QStringLiteral("%1: 找不到字段“%2”").arg(name(), d.name));
    }
    // Field indexes run through data, lookup and calculated fields in that order. With 5 result
    // columns, 2 lookups and 1 calculated field, data is 0 to 4, lookups are 5 and 6, the
    // calculated field is 7, and m_dataFieldCount is 5. valueAt() picks its branch by these
    // ranges.
    m_dataFieldCount = int(fields.size());
    m_lookups.clear();
    for (qsizetype i = 0; i < m_lookupDefs.size(); ++i) {
        Lookup lookup = m_lookupDefs[i].second;
        // This search is case-sensitive, unlike fieldIndex(), so the key must be spelled as in the
        // result; otherwise the index is -1 and the lookup shows null.
        lookup.keyField = int(columns.indexOf(lookup.keyFieldName));
        m_lookups.insert(int(fields.size()), lookup);
        fields << m_lookupDefs[i].first;
    }
    fields << m_calcDefs;
    m_fields = fields;
    // Of two fields with the same name the later one wins in the index; the earlier can then be
    // reached only by its number.
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toLower(), i);
    return true;
}

// The field list and its index survive closing, so fieldIndex() still answers for a closed
// dataset. Rows and cursor are emptied before the state changes, so a listener to stateChanged
// already finds no rows.
void Dataset::close() {
    // typed input goes through leaveRecord (stored or refused) or cancel, never silently here
    Q_ASSERT_X(!isModified(), "Dataset::close",
               qPrintable(name() + QStringLiteral(" holds typed changes")));
    m_writer.reset();
    if (!isActive())
        return;
    Q_EMIT aboutToReset();
    emptyRows();
    m_current = -1;
    m_bof = m_eof = true;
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

// The statement is replaced only after the record has been left, so a refusal keeps the old
// statement along with the input. If the old row is gone, the cursor stays on the first row.
bool Dataset::reopen(const QString& statement, const QVariantList& parameters) {
    if (isActive() && !leaveRecord())
        return false;
    setStatement(statement);
    setParameters(parameters);
    return reload(false);
}

// Bookmark and row number are taken before close() resets them. If the cursor was on row 7, that
// record is gone and 5 rows remain, min(7, 4) puts it on row 4. When opening fails the dataset
// stays closed.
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

// Details reload on currentChanged, so the scroll hook runs after they have followed. Setting the
// same row again triggers neither.
void Dataset::setCurrent(int row) {
    const bool moved = row != m_current;
    m_current = row;
    if (moved) {
        Q_EMIT currentChanged(row);
        if (m_afterScroll)
            m_afterScroll(*this);
    }
}

// Details are handled in turn and recursively, so one that was stored stays stored even if a later
// one refuses and the move is called off.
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
    // Counted after leaving the record, since leaving may drop an untouched new row.
    const int count = recordCount();
    setCurrent(count - 1);
    m_eof = true;
    m_bof = count == 0;
    return true;
}

// The end is reached by a step beyond the last row, not by arriving there: with 3 rows, next() on
// row 2 keeps row 2 and sets eof. The call still returns true, so loops must test eof().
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

// Mirrors next(): on row 0 the cursor stays, bof is set and the result is true.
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

// The row is checked first, so a bad number does not cause the record being typed to be stored.
// Both marks are cleared even when the target is the first or last row.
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
    // Loads a column that was left out at opening before the scan compares it.
    m_source->readColumn(f);
    const QString wanted = keyText(toStoredValue(value));
    // Lookup and calculated fields are not part of a stored row, so valueAt() works them out for
    // each row compared. A match can still end in false when moveTo() cannot leave the current
    // record.
    const int found = firstRow([&](int row, const Row& values) {
        return keyText(f < m_dataFieldCount ? values.values[f] : valueAt(row, f))
                   .compare(wanted, cs) == 0;
    });
    return found >= 0 && moveTo(found);
}

int Dataset::firstRow(const std::function<bool(int row, const Row&)>& matches) const {
    int found = -1;
    // rows that cannot be read match nothing; readFailure() says why
    std::ignore = m_source->forEach([&](int row, const Row& values) {
        if (matches(row, values))
            found = row;
        return found < 0;
    });
    return found;
}

// Holds the row's identity, not its position, which lets reload() find the record again among
// newly read rows.
Dataset::Bookmark Dataset::bookmark() const {
    return m_current >= 0 ? rowAt(m_current).id : -1;
}

bool Dataset::gotoBookmark(Bookmark bookmark) {
    const int row = m_source->find(bookmark);
    return row >= 0 && moveTo(row);
}

int Dataset::recordCount() const {
    return m_source->count();
}

// Swaps a paged source for a full in-memory copy. Failure leaves the paged source and cursor as
// they were.
bool Dataset::holdAllRows() {
    if (m_source->snapshot())
        return true;
    // the record being worked on is found again by its identity: rows another seat added or
    // removed before it since its page was read must not turn a store onto its neighbour
    const std::optional<Row> shown =
        m_current >= 0 ? std::optional<Row>(rowAt(m_current)) : std::nullopt;
    QList<Row> rows;
    // The cast relies on a source without a snapshot being a RowWindow; a new kind of row source
    // must keep to that or be handled here.
    auto* window = static_cast<RowWindow*>(m_source.get());
    if (!window->forEach([&rows](int, const Row& row) {
            rows << row;
            return true;
        }))
        return fail(window->lastError());
    // If one row before current row 12 has vanished, the record is found at 11 and the cursor
    // follows it. If the record itself is gone and only 10 rows were read, min(12, 10) puts the
    // kept copy at index 10, the end.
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
    // Listeners are told only if the row count they may know or the cursor's place differs;
    // otherwise the swap is silent. Without a known count, only the place decides.
    const std::optional<int> counted = window->knownCount();
    const bool changed = (counted && *counted != rows.size()) || place != m_current;
    if (changed)
        Q_EMIT aboutToReset();
    m_source = std::make_unique<RowSnapshot>(std::move(rows));
    m_current = place;
    if (changed)
        Q_EMIT reset();
    return true;
}

// Where assertions are compiled out, an unknown field reads as null.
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
        // A value left out at opening is fetched by row identity on each call and not kept here,
        // so reading it in a loop costs one statement per row. No result gives an empty byte
        // array.
        return m_db.exec(rowValueStatement(m_baseTable, m_fields[field].name), {rowAt(row).id})
            .rows.value(0)
            .value(0)
            .toByteArray();
    }
    if (const auto lookup = m_lookups.constFind(field); lookup != m_lookups.cend()) {
        Dataset* other = lookup->dataset;
        if (!other || !other->isActive() || lookup->keyField < 0)
            return {};
        // The lookup key must be a data field of the other dataset, but the result field may
        // itself be a lookup or calculated field, as it is read through valueAt().
        const int found = other->findRow(other->fieldIndex(lookup->lookupKeyField),
                                         storedValue(row, lookup->keyField));
        return found >= 0 ? other->valueAt(found, lookup->resultField) : QVariant();
    }
    if (!m_calcFields)
        return {};
    // The hook runs anew for each field asked for, and its result is picked by exact name, so it
    // must use the declared spelling.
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
        return storedDisplayText(raw, m_fields[field].type);
    }
    return displayValue(valueAt(row, field));
}

// A null matches nothing, so an empty key does not pair with a row whose key is empty too.
int Dataset::findRow(int field, const QVariant& value) const {
    if (field < 0 || field >= m_dataFieldCount || value.isNull())
        return -1;
    return m_source->findKey(field, keyText(value));
}

// Gives the key in its stored form, not converted by type as value() would, because it is bound
// into the detail's statement. Only a data field can be the master field; without a current master
// row the key is null.
QVariant Dataset::masterKeyValue() const {
    if (!m_master || !m_master->isActive() || m_master->recNo() < 0)
        return {};
    const int f = m_master->fieldIndex(m_masterField);
    return f >= 0 && f < m_master->m_dataFieldCount ? m_master->storedValue(m_master->recNo(), f)
                                                    : QVariant();
}

// A closed detail stays closed. For an open one, closing and opening emit its own signals, so
// details further down the chain follow as well.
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

} // namespace zlv
