/*
 * Stores many rows through libpq with few round trips to the server. The first row for a table
 * goes out at once as an insert, which also returns its numbers; later rows take numbers from
 * blocks drawn ahead from the table's sequences and collect as copy text, one queue for each copy
 * statement. A queue is written when it is full or when `flush` is called, so `flush` must end the
 * work. An error stays in `m_failure` and stops further rows until `reset`.
 */
#include "batchedinserts.h"

#include "database.h"
#include "serverhandle.h"
#include "sqldialect.h"

#include <QSqlError>
#include <algorithm>
#include <libpq-fe.h>
#include <vector>

namespace zlv {
namespace {

const QString kStoring = QStringLiteral("保存记录");
// values held before a queue is written: a few hundred kilobytes of rows
constexpr int kValuesPerWrite = 65535;
// identities taken at a time once a table's rows keep coming; a block's unused end is dropped
constexpr int kMaxIdentityBlock = 4096;

// A value in the server's text form, as Qt's driver would bind it; nothing for a null.
std::optional<QByteArray> parameterText(const QVariant& value) {
    const QVariant stored = toStoredValue(value);
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        return std::nullopt;
    // Only a null string becomes a database null; an empty one is stored as empty text.
    case QMetaType::QString: {
        const QString text = stored.toString();
        return text.isNull() ? std::nullopt : std::optional(text.toUtf8());
    }
    // The bytes 01 and FF become `\x01ff`. In a copy, appendCopyRow doubles the backslash, and the
    // server undoes that before it reads the bytes.
    case QMetaType::QByteArray: { // pictures: the server's hexadecimal form of bytes
        const QByteArray bytes = stored.toByteArray();
        return bytes.isNull() ? std::nullopt : std::optional("\\x" + bytes.toHex());
    }
    default:
        return stored.isNull() ? std::nullopt : std::optional(stored.toString().toUtf8());
    }
}

// One row in a copy's text form: values apart by tabs, a null as \N, and the characters that
// would end a value or a row written as escapes.
void appendCopyRow(QByteArray& data, const QList<std::optional<QByteArray>>& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            data += '\t';
        // The null mark is written unescaped. A text that happens to read `\N` has its backslash
        // doubled below, so the two cannot be confused.
        if (!values[i]) {
            data += "\\N";
            continue;
        }
        for (const char c : *values[i]) {
            switch (c) {
            case '\\':
                data += "\\\\";
                break;
            case '\n':
                data += "\\n";
                break;
            case '\r':
                data += "\\r";
                break;
            case '\t':
                data += "\\t";
                break;
            default:
                data += c;
            }
        }
    }
    data += '\n';
}

// Numbered parameter marks in parentheses: placeholders(1, 3) gives `($1, $2, $3)`.
QString placeholders(int first, int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << u'$' + QString::number(first + i);
    return u'(' + marks.join(QStringLiteral(", ")) + u')';
}

} // namespace

// Results are allocated by libpq and have to be released with PQclear, not with delete.
void BatchedInserts::ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

BatchedInserts::BatchedInserts(Database& db)
    : m_db(db) {}

// Does not write what is still queued: without a `flush` before, those rows are lost.
BatchedInserts::~BatchedInserts() = default;

// Rows that a queue holds before it is written: 10 columns give 65535 / 10 = 6553. Both limits of
// 1 matter: the inner one avoids a division by zero, the outer one lets even a very wide table
// make progress.
int BatchedInserts::rowsPerWrite(int columns) {
    return std::max(1, kValuesPerWrite / std::max(1, columns));
}

// Stores a row and returns its row identity and the values of the counter columns, in the order of
// `counters`. For a queued row these numbers are known before the row reaches the server.
std::optional<BatchedInserts::NewRow> BatchedInserts::append(const QString& table,
                                                             const QStringList& columns,
                                                             const QVariantList& values,
                                                             const QStringList& counters) {
    return store(table, columns, values, counters, true);
}

// Stores a row whose numbers the caller does not need. True means accepted, not yet stored; an
// error in writing it may only show in a later call or in `flush`.
bool BatchedInserts::queue(const QString& table, const QStringList& columns,
                           const QVariantList& values) {
    Q_ASSERT(!columns.isEmpty()); // a copy names at least one column
    return store(table, columns, values, {}, false).has_value();
}

std::optional<BatchedInserts::NewRow>
BatchedInserts::store(const QString& table, QStringList columns, const QVariantList& values,
                      const QStringList& counters, bool numbered) {
    // After a failure nothing more is accepted, so one check at the end is enough to learn of it.
    if (!m_failure.isEmpty())
        return std::nullopt;
    Parameters parameters;
    parameters.reserve(values.size() + counters.size() + 1);
    for (const QVariant& value : values)
        parameters << parameterText(value);
    const QString target = translated(table);
    // A table that gets a single row thus costs one insert and neither a sequence lookup nor a
    // copy. The table counts as written only once that insert has succeeded.
    if (!m_tablesWritten.contains(target)) {
        QStringList returned;
        if (numbered) {
            returned << QStringLiteral("rowid");
            for (const QString& counter : counters)
                returned << m_db.dialect().quotedName(counter);
        }
        const QString insert =
            translated(columns.isEmpty() ? QStringLiteral("insert into %1").arg(table)
                                         : QStringLiteral("insert into %1 (%2)")
                                               .arg(table, columns.join(QStringLiteral(", "))));
        std::optional<NewRow> row = writeAtOnce(insert, parameters, returned);
        if (row)
            m_tablesWritten.insert(target);
        return row;
    }
    NewRow row;
    if (numbered) {
        const std::optional<qint64> rowId = nextIdentity(target, QStringLiteral("rowid"));
        if (!rowId)
            return std::nullopt;
        row.rowId = *rowId;
        // `columns` and `parameters` are this call's own copies and must grow in step, since a
        // copy matches them by position.
        columns << QStringLiteral("rowid");
        parameters << QByteArray::number(*rowId);
        for (const QString& counter : counters) {
            // The sequence lookup takes the column name as a plain value and matches it exactly,
            // hence lower case here, whereas the statement itself needs the quoted name.
            const std::optional<qint64> value = nextIdentity(target, counter.toLower());
            if (!value)
                return std::nullopt;
            row.counters << int(*value); // counters are integer columns
            columns << m_db.dialect().quotedName(counter);
            parameters << QByteArray::number(*value);
        }
    }
    // a copy writes the row identity given, where an insert would refuse it
    const QString copy = translated(
        QStringLiteral("copy %1 (%2) from stdin").arg(table, columns.join(QStringLiteral(", "))));
    if (!enqueue(copy, int(columns.size()), parameters))
        return std::nullopt;
    return row;
}

// Translates each statement once and remembers it; `reset` keeps these entries. Callers copy the
// result, because a later call can insert into the cache.
const QString& BatchedInserts::translated(const QString& statement) {
    auto known = m_translations.find(statement);
    if (known == m_translations.end())
        known = m_translations.insert(statement, m_db.translate(statement));
    return *known;
}

// Sends one row, for instance `insert into t (a, b) values ($1, $2) returning rowid`. Without
// values it asks for the table's defaults, as an empty value list is not valid SQL.
std::optional<BatchedInserts::NewRow> BatchedInserts::writeAtOnce(const QString& insert,
                                                                  const Parameters& values,
                                                                  const QStringList& returned) {
    QString statement = insert + (values.isEmpty() ? QStringLiteral(" default values")
                                                   : QStringLiteral(" values ") +
                                                         placeholders(1, int(values.size())));
    if (!returned.isEmpty())
        statement += QStringLiteral(" returning ") + returned.join(QStringLiteral(", "));
    const Result result = run(statement, values);
    if (!result)
        return std::nullopt;
    NewRow row;
    // The row identity is the first returned column and the counters follow, in the order in which
    // `store` listed them.
    if (!returned.isEmpty() && PQntuples(result.get()) == 1) {
        row.rowId = QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
        for (int i = 1; i < returned.size(); ++i)
            row.counters << QByteArray(PQgetvalue(result.get(), 0, i)).toInt();
    }
    return row;
}

// Hands out the next number for a column, from the block in memory if one is left. Numbers not
// used leave gaps in the sequence but are never given twice.
std::optional<qint64> BatchedInserts::nextIdentity(const QString& table, const QString& column) {
    IdentityBlock& block = m_identities[table + u'.' + column];
    if (!block.free.isEmpty())
        return block.free.takeFirst();
    if (block.sequence.isEmpty()) {
        // named once: looking the sequence up for every number costs the server more than the
        // numbers themselves
        const Result named = run(QStringLiteral("select pg_get_serial_sequence($1, $2)"),
                                 {table.toUtf8(), column.toUtf8()});
        if (!named)
            return std::nullopt;
        // The query itself succeeded here but found no sequence for the column, so the message is
        // set directly instead of through `fail`.
        if (PQntuples(named.get()) != 1 || PQgetisnull(named.get(), 0, 0)) {
            m_failure = QStringLiteral("%1.%2 没有序列").arg(table, column);
            return std::nullopt;
        }
        block.sequence = PQgetvalue(named.get(), 0, 0);
    }
    // Each block is twice as large as the one before, up to the limit: 64 numbers after 32. Few
    // rows waste few numbers, and many rows need few queries.
    const int size = block.nextSize;
    block.nextSize = std::min(2 * size, kMaxIdentityBlock);
    const Result taken =
        run(QStringLiteral("select nextval($1::regclass) from generate_series(1, $2)"),
            {block.sequence, QByteArray::number(size)});
    if (!taken)
        return std::nullopt;
    for (int i = 0; i < PQntuples(taken.get()); ++i)
        block.free << QByteArray(PQgetvalue(taken.get(), i, 0)).toLongLong();
    return block.free.takeFirst();
}

// Rows share a queue only if their copy statement is the same, so another column list for the same
// table starts another queue. With 5 columns the 13107th row makes the queue full and writes it
// within this call.
bool BatchedInserts::enqueue(const QString& copy, int columns, const Parameters& values) {
    auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                [&](const Pending& p) { return p.copy == copy; });
    if (pending == m_pending.end())
        pending = m_pending.insert(m_pending.end(), Pending{copy, columns, 0, {}});
    appendCopyRow(pending->data, values);
    if (++pending->rows < rowsPerWrite(columns))
        return true;
    return write(*pending);
}

// Writes the queues in the order in which they were first used and stops at the first failure.
// False also reports a failure from an earlier call.
bool BatchedInserts::flush() {
    for (Pending& pending : m_pending)
        if (pending.rows > 0 && !write(pending))
            break;
    return m_failure.isEmpty();
}

bool BatchedInserts::write(Pending& pending) {
    if (!m_failure.isEmpty())
        return false;
    const QByteArray statement = pending.copy.toUtf8();
    // The queue is emptied before sending, so it can fill again afterwards; if the write fails,
    // its rows are gone and are not tried again.
    const QByteArray data = std::exchange(pending.data, {});
    pending.rows = 0;
    // A libpq connection carries one command at a time, so readers still fetching have to finish
    // first.
    m_db.finishReaders();
    PGconn* connection = serverHandle(m_db.handle());
    Result result;
    const bool ok = connection && m_db.awaitAnswer([&] {
        result.reset(PQexec(connection, statement.constData()));
        if (PQresultStatus(result.get()) != PGRES_COPY_IN)
            return false;
        const bool sent = PQputCopyData(connection, data.constData(), int(data.size())) == 1;
        // a copy ended with a message is refused by the server: none of its rows is kept
        const bool ended = PQputCopyEnd(connection, sent ? nullptr : "not sent") == 1;
        // The first result tells whether the copy was accepted. The rest must be read until null,
        // or the connection would not take its next command.
        result.reset(PQgetResult(connection));
        while (PGresult* rest = PQgetResult(connection))
            PQclear(rest);
        return ended && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    });
    if (!ok)
        fail(connection, result.get());
    return ok;
}

// Runs one statement with its parameters and returns the result, or null after recording the
// failure. Values travel as text, never as part of the statement.
BatchedInserts::Result BatchedInserts::run(const QString& statement, const Parameters& values) {
    m_db.finishReaders();
    PGconn* connection = serverHandle(m_db.handle());
    std::vector<const char*> texts;
    texts.reserve(size_t(values.size()));
    // The pointers refer to the bytes in `values`, which must stay unchanged until the call is
    // over; a null pointer stands for a database null.
    for (const std::optional<QByteArray>& value : values)
        texts.push_back(value ? value->constData() : nullptr);
    const QByteArray sql = statement.toUtf8();
    Result result;
    const bool ok = connection && m_db.awaitAnswer([&] {
        result.reset(PQexecParams(connection, sql.constData(), int(texts.size()), nullptr,
                                  texts.data(), nullptr, nullptr, 0));
        const ExecStatusType status = PQresultStatus(result.get());
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    });
    if (ok)
        return result;
    fail(connection, result.get());
    return nullptr;
}

// Takes the message from the result if there is one, else from the connection, and leaves it empty
// when there was no connection at all. The SQLSTATE goes along so that failureText can tell kinds
// of errors apart.
void BatchedInserts::fail(pg_conn* connection, const pg_result* result) {
    const QString message = QString::fromUtf8(result       ? PQresultErrorMessage(result)
                                              : connection ? PQerrorMessage(connection)
                                                           : "")
                                .trimmed();
    const QString state =
        result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    m_failure =
        m_db.failureText(QSqlError(QString(), message, QSqlError::StatementError, state), kStoring);
}

// Drops queued rows, unused numbers and the failure, after which rows are accepted again. Each
// table's next row goes out as an insert once more.
void BatchedInserts::reset() {
    m_pending.clear();
    m_identities.clear();
    m_tablesWritten.clear();
    m_failure.clear();
}

} // namespace zlv
