#include "swipetable.h"

#include "store/batchedinserts.h"
#include "store/changelog.h"
#include "store/database.h"
#include "store/sqldialect.h"

#include <QSqlError>
#include <algorithm>
#include <optional>

namespace zlv {

SwipeTable SwipeTable::pickUp() {
    return {QStringLiteral("cf"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d")};
}

SwipeTable SwipeTable::attendance() {
    return {QStringLiteral("teachkq"), QStringLiteral("yymmdd"), QStringLiteral("hhmmss"),
            QStringLiteral("cardnum"), QStringLiteral("eqipnum")};
}

void RowIdRuns::add(qint64 rowId) {
    if (!m_runs.isEmpty() && m_runs.last().second + 1 == rowId)
        m_runs.last().second = rowId;
    else
        m_runs.append({rowId, rowId});
}

namespace {

const QString kStoringSwipes = QStringLiteral("保存刷卡记录");

} // namespace

SwipeWriter::SwipeWriter(Database& db, const SwipeTable& table)
    : m_db(db)
    , m_table(table.name)
    , m_columns{table.dateColumn, table.timeColumn, table.cardColumn, table.terminalColumn}
    , m_transaction(std::make_unique<TransactionScope>(db))
    , m_insert(db.handle()) {
    if (!m_transaction->isActive() && !db.inTransaction()) {
        // without a transaction rows would be kept one by one: write none
        fail(db.lastError());
        return;
    }
    if (db.batchedInserts())
        return;
    const QString statement = QStringLiteral("insert into %1 (%2) values (?, ?, ?, ?)")
                                  .arg(m_table, m_columns.join(QStringLiteral(", ")));
    if (!db.awaitAnswer([&] { return m_insert.prepare(db.translate(statement)); }))
        fail(db.failureText(m_insert.lastError(), kStoringSwipes));
}

SwipeWriter::~SwipeWriter() = default;

void SwipeWriter::fail(const QString& error) {
    if (!m_failed)
        m_lastError = error;
    m_failed = true;
}

bool SwipeWriter::add(const SwipeRecord& swipe) {
    if (m_failed)
        return false;
    const QVariantList values{swipe.swipeDate, swipe.swipeTime, swipe.cardNumber,
                              swipe.terminalNumber};
    if (BatchedInserts* batch = m_db.batchedInserts()) {
        const std::optional<BatchedInserts::NewRow> row = batch->append(m_table, m_columns, values);
        if (!row) {
            fail(batch->failure());
            return false;
        }
        ++m_written;
        m_rows.add(row->rowId);
        return true;
    }
    for (int i = 0; i < values.size(); ++i)
        m_insert.bindValue(i, toStoredValue(values[i]));
    if (!m_db.awaitAnswer([this] { return m_insert.exec(); })) {
        fail(m_db.failureText(m_insert.lastError(), kStoringSwipes));
        return false;
    }
    ++m_written;
    m_rows.add(m_insert.lastInsertId().toLongLong());
    return true;
}

bool SwipeWriter::commit() {
    m_insert.finish();
    if (!m_failed) {
        if (!m_transaction->isActive())
            return true; // part of the caller's transaction, which keeps or drops the rows
        if (m_transaction->commit())
            return true;
        fail(m_db.lastError());
    }
    m_transaction.reset(); // a transaction still open is rolled back
    m_rows = {};
    m_written = 0;
    return false;
}

StoredSwipes storeSwipes(Database& db, const SwipeTable& table, const QList<SwipeRecord>& swipes) {
    StoredSwipes stored;
    SwipeWriter writer(db, table);
    for (const SwipeRecord& swipe : swipes)
        if (!writer.add(swipe))
            break;
    stored.ok = writer.commit();
    stored.written = writer.written();
    stored.rows = writer.writtenRows();
    stored.error = writer.lastError();
    return stored;
}

namespace {

// Where each swipe table's rows are known to hold no repeats: every row up to lastrowid was
// compared when it arrived, and lastrow is that row's text, which shows that the numbering has
// not changed since (a rebuild or a compacting renumbers rows).
const QString kCheckedRowsTable = QStringLiteral("distinct_rows_mark");

struct CheckedRows {
    qint64 lastRowId = 0;
    QString lastRow;
};

QStringList quotedColumnsOf(Database& db, const QString& table) {
    QStringList columns;
    for (const QString& column : db.columnsOf(table))
        columns << u'"' + column + u'"';
    return columns;
}

// One text per row that differs whenever a value differs.
QString rowTextExpression(const QStringList& columns, const SqlDialect& dialect) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << dialect.valueText(column);
    return quoted.join(QStringLiteral(" || ',' || "));
}

std::optional<CheckedRows> checkedRows(Database& db, const SwipeTable& table,
                                       const QStringList& columns) {
    const SqlResult mark =
        db.exec(QStringLiteral("select lastrowid, lastrow from %1 where tablename = ?")
                    .arg(kCheckedRowsTable),
                {table.name});
    if (!mark.ok || mark.rows.isEmpty())
        return std::nullopt;
    const CheckedRows checked{mark.rows[0].value(0).toLongLong(), mark.rows[0].value(1).toString()};
    if (checked.lastRowId == 0)
        return checked; // every row arrived after the table was known to be empty
    const SqlResult row = db.exec(QStringLiteral("select %1 from %2 where rowid = ?")
                                      .arg(rowTextExpression(columns, db.dialect()), table.name),
                                  {checked.lastRowId});
    if (!row.ok || row.rows.isEmpty() || row.rows[0].value(0).toString() != checked.lastRow)
        return std::nullopt;
    return checked;
}

SqlResult markCheckedRows(Database& db, const SwipeTable& table, const QStringList& columns) {
    SqlResult result =
        db.exec(QStringLiteral("create table if not exists %1 (tablename text primary key, "
                               "lastrowid bigint, lastrow text)")
                    .arg(kCheckedRowsTable));
    if (!result.ok)
        return result;
    // "where true" tells the file's parser that "on conflict" is not a join's "on"
    return db.exec(
        QStringLiteral("insert into %1 (tablename, lastrowid, lastrow) select ?, "
                       "coalesce(max(rowid), 0), (select %2 from %3 order by rowid "
                       "desc limit 1) from %3 where true on conflict (tablename) do "
                       "update set lastrowid = excluded.lastrowid, lastrow = "
                       "excluded.lastrow")
            .arg(kCheckedRowsTable, rowTextExpression(columns, db.dialect()), table.name),
        {table.name});
}

// Statements that rebuild the whole table: for tables that may hold repeats from before.
QStringList fullRebuild(const SwipeTable& table, const SqlDialect& dialect) {
    // The table is emptied and refilled rather than dropped and re-created, so its declared
    // column types and its indexes stay.
    const QString scratch = QStringLiteral("tempinfo");
    const QString order = table.timeColumn;
    return {
        QStringLiteral("drop table if exists %1").arg(scratch),
        dialect.createDistinctCopy(scratch, table.name, order),
        QStringLiteral("delete from %1").arg(table.name),
        dialect.insertAllRows(table.name, scratch, order),
        QStringLiteral("drop table %1").arg(scratch),
    };
}

// The conditions under which a row of the table repeats an earlier row: one for rows with a time
// and one for rows without, each a "where" of the table's rows. The time column is compared with
// "=" for rows with a time and "is null" for rows without, forms the time index serves on both
// engines (a server's null-safe comparison would have it compare every new row with every older
// one).
QStringList repeatConditions(const SwipeTable& table, const QStringList& columns,
                             const SqlDialect& dialect) {
    const QString time = u'"' + table.timeColumn + u'"';
    const QString repeats =
        QStringLiteral("%2 and exists (select 1 from %1 o where %3 and o.rowid < %1.rowid)");
    QStringList withTime{QStringLiteral("o.%1 = %2.%1").arg(time, table.name)};
    QStringList withoutTime{QStringLiteral("o.%1 is null").arg(time)};
    for (const QString& column : columns) {
        if (column.compare(time, Qt::CaseInsensitive) != 0) {
            const QString same =
                dialect.nullSafeEquals(QStringLiteral("o.") + column, table.name + u'.' + column);
            withTime << same;
            withoutTime << same;
        }
    }
    const QString andAlso = QStringLiteral(" and ");
    return {repeats.arg(table.name, time + QStringLiteral(" is not null"), withTime.join(andAlso)),
            repeats.arg(table.name, time + QStringLiteral(" is null"), withoutTime.join(andAlso))};
}

// Statements that delete each row after the checked ones that repeats an earlier row; the
// earliest of equal rows stays.
QStringList removeNewRepeats(const SwipeTable& table, const QStringList& columns,
                             const SqlDialect& dialect) {
    QStringList statements;
    for (const QString& repeats : repeatConditions(table, columns, dialect))
        statements
            << QStringLiteral("delete from %1 where rowid > ? and %2").arg(table.name, repeats);
    return statements;
}

// How many rows of the runs hold (one statement per few runs); none when a statement fails
// (`error` says why).
std::optional<int> countInRuns(Database& db, const SwipeTable& table, const RowIdRuns& rows,
                               QString* error, const QString& condition = {}) {
    constexpr int kRunsPerStatement = 100;
    const QList<std::pair<qint64, qint64>>& runs = rows.runs();
    int count = 0;
    for (qsizetype from = 0; from < runs.size(); from += kRunsPerStatement) {
        QStringList within;
        QVariantList values;
        for (qsizetype i = from; i < std::min(runs.size(), from + kRunsPerStatement); ++i) {
            within << QStringLiteral("rowid between ? and ?");
            values << runs[i].first << runs[i].second;
        }
        QString statement = QStringLiteral("select count(*) from %1 where (%2)")
                                .arg(table.name, within.join(QStringLiteral(" or ")));
        if (!condition.isEmpty())
            statement += QStringLiteral(" and ") + condition;
        const SqlResult result = db.exec(statement, values);
        if (!result.ok || result.rows.isEmpty()) {
            *error = result.error;
            return std::nullopt;
        }
        count += result.rows[0].value(0).toInt();
    }
    return count;
}

// How many rows of the runs no earlier row repeats: those a removal of repeats keeps.
std::optional<int> firstOfEqualsInRuns(Database& db, const SwipeTable& table,
                                       const QStringList& columns, const RowIdRuns& rows,
                                       QString* error) {
    std::optional<int> kept = countInRuns(db, table, rows, error);
    for (const QString& repeats : repeatConditions(table, columns, db.dialect())) {
        const std::optional<int> repeated =
            kept ? countInRuns(db, table, rows, error, repeats) : std::nullopt;
        if (!kept || !repeated)
            return std::nullopt;
        *kept -= *repeated;
    }
    return kept;
}

bool failWith(const QString& error, QString* lastError) {
    if (lastError)
        *lastError = error;
    return false;
}

} // namespace

bool removeRepeatedSwipes(Database& db, const SwipeTable& table, QString* lastError) {
    return removeRepeatedSwipes(db, table, RowIdRuns(), nullptr, lastError);
}

bool removeRepeatedSwipes(Database& db, const SwipeTable& table, const RowIdRuns& written,
                          int* kept, QString* lastError) {
    TransactionScope transaction(db); // inside a caller's transaction, part of that one
    if (!transaction.isActive() && !db.inTransaction())
        return failWith(db.lastError(), lastError);
    // seats sharing a server: no swipe is written while repeats are removed, and one rebuild at
    // a time uses the scratch table
    if (!db.takeTurns(QStringLiteral("tempinfo")) || !db.lockTable(table.name))
        return failWith(db.lastError(), lastError);
    const QStringList columns = quotedColumnsOf(db, table.name);
    std::optional<int> keptOfWritten;
    QString countError;
    if (const std::optional<CheckedRows> checked = checkedRows(db, table, columns)) {
        for (const QString& statement : removeNewRepeats(table, columns, db.dialect())) {
            const SqlResult result = db.exec(statement, {checked->lastRowId});
            if (!result.ok)
                return failWith(result.error, lastError); // rolled back with the scope
        }
        // rows keep their identities here: what is left of the read's rows is what stays
        if (kept && !(keptOfWritten = countInRuns(db, table, written, &countError)))
            return failWith(countError, lastError);
    } else {
        // the rebuild numbers the rows anew: count the read's rows that it will keep first
        if (kept &&
            !(keptOfWritten = firstOfEqualsInRuns(db, table, columns, written, &countError)))
            return failWith(countError, lastError);
        for (const QString& statement : fullRebuild(table, db.dialect())) {
            const SqlResult result = db.exec(statement);
            if (!result.ok)
                return failWith(result.error, lastError);
        }
    }
    if (const SqlResult mark = markCheckedRows(db, table, columns); !mark.ok)
        return failWith(mark.error, lastError);
    if (transaction.isActive() && !transaction.commit())
        return failWith(db.lastError(), lastError);
    if (kept)
        *kept = keptOfWritten.value_or(0);
    return true;
}

bool removeRepeatsOfRead(Database& db, const SwipeTable& table, const RowIdRuns& written,
                         int terminal, int stored, int* kept, QString* lastError) {
    const auto entry = [&](const QString& note) {
        return ChangeEntry{table.name, QString::number(terminal), ChangeAction::Read, {}, note};
    };
    {
        TransactionScope transaction(db); // inside a caller's transaction, part of that one
        if (db.inTransaction() && removeRepeatedSwipes(db, table, written, kept, lastError)) {
            const QString error =
                db.changeLog().write(entry(QStringLiteral("终端 %1：保存 %2 条，重复 %3 条")
                                               .arg(terminal)
                                               .arg(*kept)
                                               .arg(stored - *kept)));
            if (error.isEmpty() && (!transaction.isActive() || transaction.commit()))
                return true;
            if (lastError)
                *lastError = error.isEmpty() ? db.lastError() : error;
        } else if (!db.inTransaction() && lastError) {
            *lastError = db.lastError();
        }
    } // a removal that failed is rolled back here
    *kept = stored;
    std::ignore = db.changeLog().write(
        entry(QStringLiteral("终端 %1：保存 %2 条，重复的记录没有删除").arg(terminal).arg(stored)));
    return false;
}

} // namespace zlv
