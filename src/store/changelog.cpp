/*
 * Turns changes to records into rows of the log table and reads their stored text back. A caller
 * compares old and new values with changedColumns, names the record with recordKey, and passes
 * both in an entry to write or changeWithEntry. Both take the row's values from entryValues, whose
 * order must follow kLogColumns. Values pass through one text conversion, used for comparing as
 * well as for showing, so a difference the text doesn't show is not logged, pictures excepted.
 * recordKey and storedRow may query the database, so they have to run while the row still exists.
 */
#include "changelog.h"

#include "batchedinserts.h"
#include "database.h"
#include "datasetstatement.h"
#include "rowsource.h"
#include "schema.h"
#include "storedvalue.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace zlv {
namespace {

const QString kLogTable = QStringLiteral("changelog");
// The order is shared: entryValues lists its values in it, and changeWithEntry casts the mark at
// index 1 because userid stands there. Moving or adding a column means changing all three
// together.
const QStringList kLogColumns{
    QStringLiteral("logtime"),  QStringLiteral("userid"),    QStringLiteral("username"),
    QStringLiteral("computer"), QStringLiteral("tablename"), QStringLiteral("recordkey"),
    QStringLiteral("action"),   QStringLiteral("changes"),   QStringLiteral("note")};

// Columns whose values the log never copies: an account's password digest.
bool isSecret(const QString& table, const QString& column) {
    return table.compare(QStringLiteral("user"), Qt::CaseInsensitive) == 0 &&
           column.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0;
}

// A value as the log shows it: the grids' text, a picture by its size; null stays null.
QString loggedText(const QVariant& value, FieldType type) {
    if (value.isNull())
        return {};
    // Tested before the size, because the bytes of a picture that was not read are not here to be
    // counted.
    if (isDeferred(value)) // a picture not read from the database
        return QStringLiteral("（图片）");
    if (type == FieldType::Blob)
        return QStringLiteral("（图片，%1 字节）").arg(value.toByteArray().size());
    return storedDisplayText(toStoredValue(value), type);
}

// Pictures compare by their bytes. One not read on either side counts as different, since nothing
// shows that it stayed the same. Other values compare by their logged text, where a null string
// equals an empty one.
bool sameValue(const QVariant& a, const QVariant& b, FieldType type) {
    if (type == FieldType::Blob)
        return !isDeferred(a) && !isDeferred(b) && a.toByteArray() == b.toByteArray();
    return loggedText(a, type) == loggedText(b, type);
}

// Where a column is among the fields, or -1.
qsizetype indexOf(const FieldDefs& fields, const QString& column) {
    for (qsizetype at = 0; at < fields.size(); ++at)
        if (fields[at].name.compare(column, Qt::CaseInsensitive) == 0)
            return at;
    return -1;
}

const QString kWritingLog = QStringLiteral("记录操作");

} // namespace

QString actionName(ChangeAction action) {
    // A number outside the list gives an empty word instead of a crash.
    return actionNames().value(int(action));
}

// A word's position is its enumerator's number, so a new action goes to the same place in both
// lists. The words themselves are stored in the log: rewording one leaves older entries with the
// old word.
QStringList actionNames() {
    static const QStringList names{QStringLiteral("增加"), QStringLiteral("修改"),
                                   QStringLiteral("删除"), QStringLiteral("读取"),
                                   QStringLiteral("清除"), QStringLiteral("恢复"),
                                   QStringLiteral("导入"), QStringLiteral("备份"),
                                   QStringLiteral("登录"), QStringLiteral("登录失败")};
    return names;
}

// A phone that was null and became 123 is stored as [["phone",null,"123"]]. JSON null keeps a null
// text apart from an empty one, and no changes give a null string rather than "[]".
QString changesText(const QList<ColumnChange>& changes) {
    if (changes.isEmpty())
        return {};
    const auto text = [](const QString& value) {
        return value.isNull() ? QJsonValue() : QJsonValue(value);
    };
    QJsonArray rows;
    for (const ColumnChange& change : changes)
        rows.append(QJsonArray{change.column, text(change.before), text(change.after)});
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array, an empty one included, gives no changes. A row with fewer than
// three parts gets null texts for those it lacks.
QList<ColumnChange> changesFromText(const QString& text) {
    QList<ColumnChange> changes;
    const auto value = [](const QJsonValue& v) { return v.isNull() ? QString() : v.toString(); };
    for (const QJsonValue& row : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonArray parts = row.toArray();
        changes << ColumnChange{parts.at(0).toString(), value(parts.at(1)), value(parts.at(2))};
    }
    return changes;
}

QList<ColumnChange> changedColumns(const QString& table, const FieldDefs& fields,
                                   const QList<bool>& considered, const QVariantList& before,
                                   const QVariantList& after) {
    QList<ColumnChange> changes;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const FieldDef& field = fields[f];
        // The lists are matched by position and read with value(), so a short one is harmless: a
        // missing old or new value counts as null, and a missing considered flag leaves the column
        // out.
        const QVariant old = before.value(f);
        const QVariant now = after.value(f);
        if (!considered.value(f) || sameValue(old, now, field.type))
            continue;
        // The real values were compared above, so a new password is still logged as a change, with
        // the same marker before and after; a null side stays null.
        if (isSecret(table, field.name)) {
            const QString hidden = QStringLiteral("（已设置）");
            changes << ColumnChange{field.name, old.isNull() ? QString() : hidden,
                                    now.isNull() ? QString() : hidden};
            continue;
        }
        changes << ColumnChange{field.name, loggedText(old, field.type),
                                loggedText(now, field.type)};
    }
    return changes;
}

// The lookup ignores case, and the order of the columns is the order of the parts in the key text.
// recordKey uses the row number for a table not listed here.
QStringList recordKeyColumns(const QString& table) {
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("student"), {QStringLiteral("stuid")}},
        {QStringLiteral("tmp"), {QStringLiteral("stuid")}},
        {QStringLiteral("modhistory"), {QStringLiteral("id")}},
        {QStringLiteral("award"), {QStringLiteral("id")}},
        {QStringLiteral("teachcase"), {QStringLiteral("id"), QStringLiteral("caseid")}},
        {QStringLiteral("charge"), {QStringLiteral("id"), QStringLiteral("handday")}},
        {QStringLiteral("teacherinfo"), {QStringLiteral("teachid")}},
        {QStringLiteral("teachtmp"), {QStringLiteral("teachid")}},
        {QStringLiteral("tawd"), {QStringLiteral("id")}},
        {QStringLiteral("jobhistory"), {QStringLiteral("id")}},
        {QStringLiteral("cf"), {QStringLiteral("c"), QStringLiteral("b")}},
        {QStringLiteral("teachkq"), {QStringLiteral("cardnum"), QStringLiteral("hhmmss")}},
        {QStringLiteral("class"), {QStringLiteral("depid")}},
        {QStringLiteral("nation"), {QStringLiteral("nation")}},
        {QStringLiteral("duty"), {QStringLiteral("dutyname")}},
        {QStringLiteral("build"), {QStringLiteral("name")}},
        {QStringLiteral("notes"), {QStringLiteral("date"), QStringLiteral("caption")}},
        {QStringLiteral("user"), {QStringLiteral("username")}},
        {QStringLiteral("basic"), {QStringLiteral("productname")}},
        {QStringLiteral("dinner"), {QStringLiteral("setday")}},
        {QStringLiteral("address"), {QStringLiteral("name")}},
        {QStringLiteral("buy"), {QStringLiteral("id")}},
        {QStringLiteral("repair"), {QStringLiteral("id")}},
    };
    return keys.value(table.toLower());
}

ChangeLog::ChangeLog(Database& db)
    : m_db(db)
    , m_now([] { return QDateTime::currentDateTime(); }) {}

// Defined here because the header only declares QSqlQuery, and deleting m_insert needs the
// complete type.
ChangeLog::~ChangeLog() = default;

void ChangeLog::releaseStatement() {
    // The next write finds no statement and prepares a new one.
    m_insert.reset();
}

QVariantList ChangeLog::entryValues(const ChangeActor& actor, const ChangeEntry& entry) const {
    return {m_now(),     actor.accountId, actor.loginName,          actor.computer,
            entry.table, entry.recordKey, actionName(entry.action), changesText(entry.changes),
            entry.note};
}

std::optional<ChangeLog::CombinedStatement>
ChangeLog::changeWithEntry(const QString& change, const QVariantList& changeValues,
                           const ChangeEntry& entry) const {
    if (!m_recording || !m_db.dialect().changesRowsInsideWith())
        return std::nullopt;
    // the account number is cast: a bare parameter in a select list is taken for text
    QStringList marks(kLogColumns.size(), QStringLiteral("?"));
    marks[1] = QStringLiteral("cast(? as integer)");
    // The entry is selected from the changed rows, so a change that touches no row logs nothing
    // and one that touches three logs three equal entries. The change's values come first because
    // its marks stand first in the text. All parts go into one arg call, so a percent mark inside
    // the change is not replaced by a later part.
    return CombinedStatement{
        QStringLiteral(
            "with changed as (%1 returning 1) insert into %2 (%3) select %4 from changed")
            .arg(change, kLogTable, kLogColumns.join(QStringLiteral(", ")),
                 marks.join(QStringLiteral(", "))),
        changeValues + entryValues(m_actor, entry)};
}

QString ChangeLog::write(const ChangeActor& actor, const ChangeEntry& entry) {
    if (!m_recording)
        return {};
    const QVariantList values = entryValues(actor, entry);
    TransactionScope transaction(m_db); // inside a caller's, part of that one
    // No transaction at this point means the scope could not begin one, and the entry is not
    // written outside of one.
    if (!m_db.inTransaction())
        return m_db.lastError();
    // on a server the entry waits in the transaction's queue of new rows: no round trip of its own
    if (BatchedInserts* batch = m_db.batchedInserts()) {
        // Success may mean only that the row is queued; if writing the queue fails later, the
        // commit reports it.
        if (!batch->append(kLogTable, kLogColumns, values))
            return batch->failure();
    } else {
        // A prepared statement belongs to the connection it was made on, so a new connection
        // number forces a new one.
        if (!m_insert || m_insertConnection != m_db.connectionNumber()) {
            m_insert = std::make_unique<QSqlQuery>(m_db.handle());
            m_insertConnection = m_db.connectionNumber();
            if (!m_insert->prepare(m_db.translate(insertStatement(kLogTable, kLogColumns, {})))) {
                const QString error = m_db.failureText(m_insert->lastError(), kWritingLog);
                // Dropped so that the next write prepares again instead of running a statement
                // that never got ready.
                m_insert.reset();
                return error;
            }
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            m_insert->bindValue(int(i), toStoredValue(values[i]));
        if (!m_db.awaitAnswer([this] { return m_insert->exec(); }))
            return m_db.failureText(m_insert->lastError(), kWritingLog);
    }
    if (transaction.isActive() && !transaction.commit())
        return m_db.lastError();
    return {};
}

// For teachcase, an id of 12 and a caseid of 7 give "12 7". A null part adds nothing but its
// blank, which is trimmed at either end.
QString ChangeLog::recordKey(const QString& table, const FieldDefs& fields,
                             const QVariantList& values, qint64 rowId) {
    const QStringList columns = recordKeyColumns(table);
    if (columns.isEmpty())
        return QString::number(rowId);
    // One missing key column sends all parts to the stored row, so a key never mixes given values
    // with stored ones.
    const bool shown = std::all_of(columns.cbegin(), columns.cend(), [&](const QString& column) {
        return indexOf(fields, column) >= 0;
    });
    // a dataset showing some columns only: the stored row names itself
    const FieldDefs keyFields = shown ? fields : tableFields(table);
    const QVariantList keyValues = shown ? values : storedRow(table, rowId);
    QStringList parts;
    for (const QString& column : columns) {
        const qsizetype at = indexOf(keyFields, column);
        parts << loggedText(keyValues.value(at), keyFields.value(at).type);
    }
    return parts.join(u' ').trimmed();
}

QVariantList ChangeLog::storedRow(const QString& table, qint64 rowId) {
    const TableDef* def = schemaTable(table);
    if (!def)
        return {};
    QStringList columns;
    // Naming the columns from the schema makes position f of the result the value of field f,
    // which the conversion below relies on.
    for (const FieldDef& field : def->fields)
        columns << quotedName(field.name);
    const SqlResult stored =
        m_db.exec(QStringLiteral("select %1 from %2 where rowid = ?")
                      .arg(columns.join(QStringLiteral(", ")), quotedName(table)),
                  {rowId});
    // A failed query or a missing row gives an empty list here, and the loop then does nothing.
    QVariantList values = stored.rows.value(0);
    for (qsizetype f = 0; f < values.size(); ++f)
        values[f] = fromStored(values[f], def->fields[f].type);
    return values;
}

} // namespace zlv
