/*
 * Turns a dataset row into insert, update and delete statements and pairs each effective change
 * with a change-log entry. setTable must come first, since the loops index its field and writable
 * lists in step with a row's values. An insert goes to the server's queue or through a prepared
 * query kept between calls, and either way the row has its identity before its entry is built. A
 * failed log entry fails the whole write, so the caller's transaction has to be rolled back to
 * undo the row. writeColumnByKey stands apart from the class and opens its own transaction scope.
 */
#include "rowwriter.h"

#include "batchedinserts.h"
#include "changelog.h"
#include "database.h"
#include "datasetstatement.h"
#include "schema.h"
#include "storedvalue.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zlv {
namespace {

// what failed, where the engine gives no words of its own
const QString kStoring = QStringLiteral("保存记录");

} // namespace

RowWriter::RowWriter(Database& db)
    : m_db(db) {}

// Defined here because the header only forward-declares QSqlQuery, and unique_ptr needs the
// complete type to delete it.
RowWriter::~RowWriter() = default;

void RowWriter::setTable(const QString& table, const FieldDefs& fields,
                         const QList<bool>& writable) {
    // The kept insert query needs no reset here: insert compares the SQL text and prepares again
    // when the table or columns differ.
    m_table = table;
    m_fields = fields;
    m_writable = writable;
}

void RowWriter::reset() {
    m_insertQuery.reset();
}

bool RowWriter::fail(const QString& message) {
    m_lastError = message;
    return false;
}

bool RowWriter::takesCounter(const DatasetRow& row, int field) const {
    // counters the row leaves empty take the table's next numbers
    return m_fields[field].type == FieldType::AutoInc && row.values[field].isNull();
}

RowWriter::Update RowWriter::update(const DatasetRow& row, const DatasetRow& before,
                                    const QList<bool>& modified, bool overwriting) {
    m_lastError.clear();
    QStringList columns;
    QVariantList values;
    // Starts all false; a field counts as written only if it is both a column of the table and
    // modified.
    QList<bool> written(m_fields.size());
    for (int f = 0; f < m_fields.size(); ++f) {
        written[f] = m_writable[f] && modified[f];
        if (written[f]) {
            columns << m_fields[f].name;
            values << row.values[f];
        }
    }
    // With nothing to store, no statement is sent and no entry made, and it still counts as
    // written.
    if (columns.isEmpty())
        return Update::Written;
    // The order matters for binding: new values, then the id, then the originals. Changing two
    // columns of row 7 from a1, b1 to a2, b2 gives a2, b2, 7, a1, b1.
    values << row.id;
    QStringList unchanged;
    for (int f = 0; f < m_fields.size() && !overwriting; ++f) {
        // Only columns being written are compared, so another seat's change to a different column
        // does not block this one.
        const QVariant& original = before.values[f];
        if (!written[f] || m_fields[f].type == FieldType::Blob || isDeferred(original))
            continue;
        unchanged << m_fields[f].name;
        values << original;
    }
    // May be empty although columns were modified; the update then still runs but leaves no entry.
    const QList<ColumnChange> changes =
        changedColumns(bareName(m_table), m_fields, written, before.values, row.values);
    const QString update = updateStatement(m_table, columns, unchanged, m_db.dialect());
    ChangeLog& log = m_db.changeLog();
    const std::optional<ChangeEntry> entry =
        changes.isEmpty() ? std::nullopt
                          : std::optional(entryOf(ChangeAction::Changed, row, changes));
    // where the engine takes both in one statement the entry costs no round trip of its own
    const std::optional<ChangeLog::CombinedStatement> combined =
        entry ? log.changeWithEntry(update, values, *entry) : std::nullopt;
    const SqlResult r =
        combined ? m_db.exec(combined->statement, combined->values) : m_db.exec(update, values);
    if (!r.ok) {
        m_lastError = r.error;
        return Update::Failed;
    }
    // Tested before the separate entry is written, so a row that did not match is not logged as
    // changed.
    if (r.rowsAffected == 0)
        return Update::NotMatched;
    if (entry && !combined) {
        if (const QString error = log.write(*entry); !error.isEmpty()) {
            m_lastError = error;
            return Update::Failed;
        }
    }
    return Update::Written;
}

// Takes the record key from the row's values and id, so an added row must have its identity and
// counters filled in first.
ChangeEntry RowWriter::entryOf(ChangeAction action, const DatasetRow& row,
                               const QList<ColumnChange>& changes) {
    const QString table = bareName(m_table);
    return {table,
            m_db.changeLog().recordKey(table, m_fields, row.values, row.id),
            action,
            changes,
            {}};
}

bool RowWriter::insert(DatasetRow& row, bool joinsTransaction) {
    m_lastError.clear();
    QStringList columns;
    QVariantList values;
    // Null values are left out, so the column list, and with it the SQL text, varies from row to
    // row.
    for (int f = 0; f < m_fields.size(); ++f) {
        if (m_writable[f] && !row.values[f].isNull()) {
            columns << m_fields[f].name;
            values << row.values[f];
        }
    }
    // a run of appends inside a caller's transaction waits in the server's queue and is written
    // many rows at a time; a post that commits its own transaction right after gains nothing
    if (BatchedInserts* batch = joinsTransaction ? m_db.batchedInserts() : nullptr) {
        QStringList counters;
        for (int f = 0; f < m_fields.size(); ++f)
            if (takesCounter(row, f))
                counters << m_fields[f].name;
        QStringList quoted;
        for (const QString& column : std::as_const(columns))
            quoted << quotedName(column);
        const std::optional<BatchedInserts::NewRow> stored =
            batch->append(quotedName(m_table), quoted, values, counters);
        if (!stored)
            return fail(batch->failure());
        // The queue hands out the identity and counters on append, so the entry can be built
        // without waiting for the row to be written.
        row.id = stored->rowId;
        for (int f = 0, next = 0; f < m_fields.size(); ++f)
            if (takesCounter(row, f))
                row.values[f] = stored->counters.value(next++);
        return logAdded(row);
    }
    // a server hands back the new row's identity (and counters) only when asked
    QStringList returned;
    if (m_db.dialect().returnsNewRowWhenAsked()) {
        // The identity is asked for first, so the counters start at result column 1.
        returned << QStringLiteral("rowid");
        for (int f = 0; f < m_fields.size(); ++f)
            if (takesCounter(row, f))
                returned << m_fields[f].name;
    }
    const QString sql = insertStatement(m_table, columns, returned);
    m_db.finishReaders();
    if (!m_db.ensureConnected())
        return fail(m_db.lastError());
    // a run of appends (a terminal read) stores the same columns each time: prepare once (on
    // this connection: a reconnected server knows nothing prepared before)
    if (!m_insertQuery || m_insertSql != sql || m_insertConnection != m_db.connectionNumber()) {
        m_insertQuery = std::make_unique<QSqlQuery>(m_db.handle());
        m_insertSql = sql;
        m_insertConnection = m_db.connectionNumber();
        QSqlQuery& query = *m_insertQuery;
        if (!m_db.awaitAnswer([&] { return query.prepare(m_db.translate(m_insertSql)); })) {
            // Read the error before the reset: query refers to the object that the reset destroys.
            // Without the reset the next insert would reuse a statement that never got prepared.
            const QString error = m_db.failureText(query.lastError(), kStoring);
            m_insertQuery.reset();
            return fail(error);
        }
    }
    // The same SQL text means the same columns, so each placeholder is bound anew and no value of
    // the previous row stays behind.
    QSqlQuery& query = *m_insertQuery;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, toStoredValue(values[i]));
    if (!m_db.awaitAnswer([&] { return query.exec(); }))
        return fail(m_db.failureText(query.lastError(), kStoring));
    if (returned.isEmpty()) {
        // No columns were asked back, so the counter takes the row's own identity: a row stored as
        // 12 gets 12 in its empty counter field too.
        row.id = query.lastInsertId().toLongLong();
        for (int f = 0; f < m_fields.size(); ++f)
            if (takesCounter(row, f))
                row.values[f] = row.id;
        return logAdded(row);
    }
    if (!query.next())
        return fail(m_db.failureText(query.lastError(), kStoring));
    row.id = query.value(0).toLongLong();
    // A result of 57, 12 gives the row id 57 and its first empty counter 12; next moves on only at
    // counter fields.
    for (int f = 0, next = 1; f < m_fields.size(); ++f)
        if (takesCounter(row, f))
            row.values[f] = query.value(next++);
    // Frees the result while keeping the statement prepared for the next insert.
    query.finish();
    return logAdded(row);
}

bool RowWriter::logAdded(const DatasetRow& row) {
    // The empty list stands for the values before, as the row did not exist.
    const ChangeEntry entry = entryOf(
        ChangeAction::Added, row,
        changedColumns(bareName(m_table), m_fields, m_writable, QVariantList(), row.values));
    if (const QString error = m_db.changeLog().write(entry); !error.isEmpty())
        return fail(error);
    return true;
}

std::optional<int> RowWriter::remove(qint64 id) {
    // the entry keeps every value the record had
    ChangeLog& log = m_db.changeLog();
    const QString table = bareName(m_table);
    // Uses the schema's fields rather than m_fields, so columns the dataset does not carry are
    // logged as well.
    const FieldDefs stored = tableFields(table);
    // Must be read before the delete, after which the values are gone.
    const QVariantList before = log.storedRow(table, id);
    const SqlResult r = m_db.exec(deleteStatement(m_table), {id});
    if (!r.ok) {
        // fail() would not do here: its false would convert to 0, which means the row was already
        // gone.
        m_lastError = r.error;
        return std::nullopt;
    }
    if (r.rowsAffected == 0)
        return 0;
    const ChangeEntry entry{
        table,
        log.recordKey(table, stored, before, id),
        ChangeAction::Deleted,
        changedColumns(table, stored, QList<bool>(stored.size(), true), before, QVariantList()),
        {}};
    if (const QString error = log.write(entry); !error.isEmpty()) {
        m_lastError = error;
        return std::nullopt;
    }
    return r.rowsAffected;
}

std::optional<bool> RowWriter::exists(qint64 id) {
    const SqlResult still = m_db.exec(rowExistsStatement(m_table), {id});
    if (!still.ok) {
        m_lastError = still.error;
        return std::nullopt;
    }
    // value() yields an empty default when there is no row, so an empty result reads as 0 and
    // gives false.
    return still.rows.value(0).value(0).toInt() > 0;
}

SqlResult writeColumnByKey(Database& db, const QString& table, const QString& keyColumn,
                           const QVariant& key, const QString& column, const QVariant& value) {
    TransactionScope transaction(db);
    if (!db.inTransaction())
        return {false, db.lastError(), {}, 0};
    const TableDef* def = schemaTable(table);
    const FieldDef* field = def ? def->field(column) : nullptr;
    Q_ASSERT(field);
    // Reads the old values and rowids inside the same transaction, before the update overwrites
    // them.
    const SqlResult before =
        db.exec(QStringLiteral("select rowid, %1 from %2 where %3 = ?")
                    .arg(quotedName(column), quotedName(table), quotedName(keyColumn)),
                {key});
    if (!before.ok)
        return before;
    SqlResult written =
        db.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                    .arg(quotedName(table), quotedName(column), quotedName(keyColumn)),
                {value, key});
    if (!written.ok)
        return written;
    ChangeLog& log = db.changeLog();
    // The key may match several rows. If three hold A, B and B and the new value is B, the update
    // covers all three but only the first is logged.
    for (const QVariantList& row : before.rows) {
        const QList<ColumnChange> changes = changedColumns(
            table, {*field}, {true}, {fromStored(row.value(1), field->type)}, {value});
        if (changes.isEmpty())
            continue;
        // the key column names the record where it is the record's key; read otherwise
        const qint64 id = row.value(0).toLongLong();
        const ChangeEntry entry{table,
                                log.recordKey(table, {*def->field(keyColumn)}, {key}, id),
                                ChangeAction::Changed,
                                changes,
                                {}};
        if (const QString error = log.write(entry); !error.isEmpty())
            return {false, error, {}, 0};
    }
    // An inactive scope means the transaction was begun elsewhere, and its commit is left to that
    // owner. The early returns above skip the commit.
    if (transaction.isActive() && !transaction.commit())
        return {false, db.lastError(), {}, 0};
    return written;
}

} // namespace zlv
