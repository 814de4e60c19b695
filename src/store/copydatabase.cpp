/*
 * Copies every table of the schema from a CopySource into a newly created database, inside the
 * transaction that Database::create opens for its filler. For each table a reader hands over one
 * row at a time and a TableWriter stores it, either through the connection's batch queue or
 * through a prepared SQLite statement. The order of `table.fields` ties the two ends together,
 * since values carry no column names. Errors travel as strings, empty meaning success; a non-empty
 * one returned from the filler undoes the whole copy. Indexes are dropped before the rows and
 * rebuilt after them, then the row counts are compared.
 */
#include "copydatabase.h"

#include "batchedinserts.h"
#include "database.h"
#include "sqlitehandle.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace zlv {
namespace {

// what failed, where the engine gives no words of its own
const QString kReading = QStringLiteral("读取数据");
const QString kWriting = QStringLiteral("写入数据");

// Brackets keep a name that is also an SQL keyword, such as `[user]`, from being read as one.
QString bracketed(const QString& name) {
    return u'[' + name + u']';
}

// The order of `fields` is kept, because select, insert and row values are matched by position
// alone.
QStringList columnNames(const TableDef& table) {
    QStringList columns;
    for (const FieldDef& f : table.fields)
        columns << bracketed(f.name);
    return columns;
}

QString columnList(const TableDef& table) {
    return columnNames(table).join(QStringLiteral(", "));
}

// Returns 0 on failure as well as for an empty table, so callers must look at *error first. It is
// left untouched on success and has to be empty beforehand.
qint64 rowCount(Database& db, const QString& table, QString* error) {
    const SqlResult r = db.exec(QStringLiteral("select count(*) from ") + bracketed(table));
    if (!r.ok)
        *error = r.error;
    return r.rows.value(0).value(0).toLongLong();
}

// A database of the program's own, read in one transaction.
class DatabaseSource final : public CopySource {
public:
    explicit DatabaseSource(Database& db)
        : m_db(db) {}

    qint64 rowCount(const TableDef& table, QString* error) override {
        // Qualified because the member of the same name hides the free function.
        return zlv::rowCount(m_db, table.name, error);
    }

    QString readRows(const TableDef& table, const RowSink& row) override {
        // Database::exec would gather the whole table in memory before returning; a query of its
        // own passes rows on as they arrive. The statement must therefore be translated here.
        QSqlQuery read(m_db.handle());
        read.setForwardOnly(true);
        if (!read.exec(m_db.translate(
                QStringLiteral("select %1 from %2").arg(columnList(table), bracketed(table.name)))))
            return m_db.failureText(read.lastError(), kReading);
        const int columns = int(table.fields.size());
        QVariantList values;
        while (read.next()) {
            // One list serves all rows, so a sink that wants to keep values must copy them.
            values.clear();
            for (int i = 0; i < columns; ++i)
                values << columnValue(read, i);
            // A sink that stops the reading is not a read error: the result is empty, and the
            // caller has to ask the writer for the reason.
            if (!row(values))
                return {};
        }
        // next() gives false both at the end of the rows and on a failure; only lastError tells
        // them apart.
        return read.lastError().isValid() ? m_db.failureText(read.lastError(), kReading)
                                          : QString();
    }

private:
    Database& m_db;
};

// Fields a, b and c of table t give `insert into [t] ([a], [b], [c]) values (?,?,?)`.
QString insertStatement(const TableDef& table) {
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(bracketed(table.name), columnList(table),
             QStringList(table.fields.size(), QStringLiteral("?")).join(u','));
}

// Writes the rows of one table.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    // False with the reason in error() when the row could not be written.
    [[nodiscard]] virtual bool write(const QVariantList& values) = 0;
    // Writes what is still held back; false with the reason in error().
    [[nodiscard]] virtual bool finish() { return m_error.isEmpty(); }
    QString error() const { return m_error; }

protected:
    // Once set it is not cleared, so the default finish() also reports an earlier failed write.
    QString m_error;
};

// A server: rows wait in the connection's queue and are written many to a statement.
class ServerTableWriter final : public TableWriter {
public:
    ServerTableWriter(Database& target, const TableDef& table)
        : m_target(target)
        , m_table(table)
        , m_columns(columnNames(table)) {}

    bool write(const QVariantList& values) override {
        // the copy writes inside the new database's transaction, where rows are queued
        return batch().queue(bracketed(m_table.name), m_columns, values) || failed();
    }

    // Must run before the writer goes: rows still queued would otherwise be written by the next
    // Database::exec, whose error would not get this table's name put before it.
    bool finish() override { return batch().flush() || failed(); }

private:
    // batchedInserts() is null outside a transaction, so this writer may be used only while the
    // target's transaction is open.
    BatchedInserts& batch() { return *m_target.batchedInserts(); }

    bool failed() {
        m_error = QStringLiteral("%1: %2").arg(m_table.name, batch().failure());
        return false;
    }

    Database& m_target;
    const TableDef& m_table;
    QStringList m_columns;
};

// Straight through the file's engine, which Qt's driver wraps: a million swipes otherwise spend
// most of their time in the driver's binding of each value.
class SqliteTableWriter final : public TableWriter {
public:
    // Prepares the insert once for all rows. If that fails m_insert stays null and error() is set,
    // so it must be checked before the first write.
    SqliteTableWriter(sqlite3* db, const TableDef& table)
        : m_db(db)
        , m_table(table) {
        const QByteArray statement =
            SqlDialect::of(Engine::Sqlite).translate(insertStatement(table)).toUtf8();
        if (sqlite3_prepare_v2(db, statement.constData(), -1, &m_insert, nullptr) != SQLITE_OK)
            m_error = fileFailureText(sqlite3_extended_errcode(db),
                                      QString::fromUtf8(sqlite3_errmsg(db)), kWriting);
    }
    ~SqliteTableWriter() override { sqlite3_finalize(m_insert); }
    // A copy would finalize the same statement twice.
    SqliteTableWriter(const SqliteTableWriter&) = delete;
    SqliteTableWriter& operator=(const SqliteTableWriter&) = delete;

    bool write(const QVariantList& values) override {
        // The previous row's bytes go only now, after its step. Each row needs a value for every
        // field: a reset keeps old bindings, and a parameter not bound again would still point at
        // the released bytes.
        m_kept.clear();
        // SQLite numbers parameters from 1. Dates become text first: 5 March 2024 is stored as
        // `2024-03-05 00:00:00`.
        for (int i = 0; i < values.size(); ++i)
            bind(i + 1, toStoredValue(values[i]));
        const int rc = sqlite3_step(m_insert);
        // Needed after success and failure alike, as a stepped statement takes no new bindings
        // until it is reset; rc already holds the outcome.
        sqlite3_reset(m_insert);
        if (rc == SQLITE_DONE)
            return true;
        m_error = QStringLiteral("%1: %2").arg(
            m_table.name, fileFailureText(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), kWriting));
        return false;
    }

private:
    // As Qt's driver binds them, so that the file holds the same as after any other store. Texts
    // and bytes stay in m_kept until the row is written.
    void bind(int i, const QVariant& value) {
        // Tested before the type, because a null variant can still have one: columnValue gives a
        // server's null as a null of type QString, which would otherwise be stored as empty text.
        if (value.isNull()) {
            sqlite3_bind_null(m_insert, i);
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(m_insert, i, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(m_insert, i, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            // SQLITE_STATIC means the engine keeps only the pointer. It stays valid when m_kept
            // grows, since moving a QByteArray leaves its heap data in place.
            const QByteArray& bytes = m_kept.emplace_back(value.toByteArray());
            sqlite3_bind_blob64(m_insert, i, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_STATIC);
            break;
        }
        default: {
            const QByteArray& text = m_kept.emplace_back(value.toString().toUtf8());
            // The length is in bytes: two Chinese characters usually take 6 in UTF-8.
            sqlite3_bind_text64(m_insert, i, text.constData(), sqlite3_uint64(text.size()),
                                SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        }
    }

    sqlite3* m_db;
    const TableDef& m_table;
    sqlite3_stmt* m_insert = nullptr;
    std::vector<QByteArray> m_kept;
};

// The connection itself decides: a handle that yields an sqlite3 pointer gets the direct writer.
std::unique_ptr<TableWriter> writerFor(Database& target, const TableDef& table) {
    if (sqlite3* file = sqliteHandle(target.handle()))
        return std::make_unique<SqliteTableWriter>(file, table);
    return std::make_unique<ServerTableWriter>(target, table);
}

// Counters continue after the highest number copied.
QString continueCounters(Database& target, const TableDef& table) {
    for (const FieldDef& f : table.fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        const QString column = f.name.toLower();
        const QString statement = target.dialect().continueCounter(table.name, column);
        // No statement from the dialect means there is nothing to do for this table.
        if (statement.isEmpty())
            return {};
        if (const SqlResult r = target.exec(statement, {table.name.toLower(), column}); !r.ok)
            return r.error;
    }
    return {};
}

constexpr qint64 kProgressEveryRows = 4096;

} // namespace

CopyOutcome copyDatabase(const DatabaseTarget& from, const DatabaseTarget& to) {
    Database source;
    if (!source.open(from, QStringLiteral("copy-source")))
        return {source.lastError(), {}};
    // one consistent view of every table, whatever other seats write meanwhile
    TransactionScope reading(source);
    // An empty text skips this step. The query bypasses Database::exec, which inside a transaction
    // may set a savepoint first.
    if (const QString consistent = source.dialect().consistentReads(); !consistent.isEmpty()) {
        // the transaction's first statement, before any savepoint
        QSqlQuery isolation(source.handle());
        if (!isolation.exec(consistent))
            return {source.failureText(isolation.lastError(), kReading), {}};
    }
    DatabaseSource tables(source);
    return copyDatabase(tables, to);
}

// The source is counted before the target is created, so one that cannot be counted leaves nothing
// behind.
CopyOutcome copyDatabase(CopySource& from, const DatabaseTarget& to, const CopyOptions& options) {
    CopyOutcome outcome;
    qint64 inAll = 0;
    // Parallel to schemaTables(): entry i belongs to table i in the comparison at the end.
    QList<qint64> sourceCounts;
    for (const TableDef& table : schemaTables()) {
        sourceCounts << from.rowCount(table, &outcome.error);
        if (!outcome.error.isEmpty())
            return outcome;
        inAll += sourceCounts.last();
    }
    qint64 copied = 0;
    const auto report = [&] {
        if (options.progress)
            options.progress(copied, inAll);
    };
    report();
    // create() makes the schema, then runs this filler. On an error it skips the commit, the
    // transaction is rolled back, and an unfinished file is removed.
    outcome.error = Database::create(to, [&](Database& target) -> QString {
        // the new schema's own row of `basic` makes way for the source's
        if (const SqlResult r = target.exec(QStringLiteral("delete from basic")); !r.ok)
            return r.error;
        // a million swipes are indexed faster at once than row by row
        QSqlDatabase handle = target.handle();
        if (QString error = dropIndexes(handle, target.engine()); !error.isEmpty())
            return error;
        for (const TableDef& table : schemaTables()) {
            const std::unique_ptr<TableWriter> writer = writerFor(target, table);
            if (QString error = writer->error(); !error.isEmpty())
                return error;
            QString error = from.readRows(table, [&](const QVariantList& values) {
                if (!writer->write(values))
                    return false;
                // `copied` runs on across tables: with 3000 rows in the first, the next report
                // within a table comes at row 1096 of the second.
                if (++copied % kProgressEveryRows == 0)
                    report();
                return true;
            });
            // An empty error may also mean that the sink stopped, so finish() is asked as well.
            // After a read error the flush is pointless, as everything is rolled back.
            if (error.isEmpty() && !writer->finish())
                error = writer->error();
            // Only after finish(), when the highest copied number is in the table.
            if (error.isEmpty())
                error = continueCounters(target, table);
            if (!error.isEmpty())
                return error;
            report();
        }
        if (QString error = ensureIndexes(handle, target.engine()); !error.isEmpty())
            return error;
        if (const QString refresh = target.dialect().refreshStatistics(); !refresh.isEmpty())
            if (const SqlResult r = target.exec(refresh); !r.ok)
                return r.error;
        outcome.counts.clear();
        for (qsizetype i = 0; i < schemaTables().size(); ++i) {
            const TableDef& table = schemaTables()[i];
            QString error;
            const qint64 written = rowCount(target, table.name, &error);
            if (!error.isEmpty())
                return error;
            // With 1200 rows in the source and 1199 here, the message names the table and both
            // numbers, and the copy is undone.
            if (sourceCounts[i] != written)
                return QStringLiteral("%1: 源数据库 %2 行，目标数据库 %3 行")
                    .arg(table.name)
                    .arg(sourceCounts[i])
                    .arg(written);
            outcome.counts << TableCount{table.name, written};
        }
        // Last, so that the hook sees complete counts and can still refuse the commit.
        return options.beforeCommit ? options.beforeCommit(target, outcome.counts) : QString();
    });
    // counts may be partly or fully filled even when error is set, so error has to be checked
    // first.
    return outcome;
}

} // namespace zlv
