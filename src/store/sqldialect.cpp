/*
 * Gives the SQL texts and yes/no answers in which a SQLite file and a PostgreSQL server differ,
 * behind one interface. SqlDialect::of picks one of two shared objects without state of their own,
 * and nearly all methods only build text for the caller to run; the server's textCollation is the
 * one that queries the database, and its result is meant to be passed on to columnType. Several
 * answers belong together: pagesRows tells how many values rowsFromOffset needs, and the server's
 * separate row identity column is why its copies list their columns. The free functions at the end
 * prepare search patterns, comparisons and date constants for either engine.
 */
#include "sqldialect.h"

#include "schema.h"
#include "sqltranslation.h"
#include "textorder.h"

#include <QDateTime>
#include <QSqlQuery>

namespace zlv {
namespace {

QString doubleQuoted(const QString& name) {
    // The copy is needed because replace changes the text in place. A name a"b becomes "a""b";
    // with a single quote mark inside, the name would end after a.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The SQLite database file: one process writes at a time, and the engine has the row identity
// "rowid" built in.
class FileDialect final : public SqlDialect {
public:
    Engine engine() const override { return Engine::Sqlite; }

    QString quotedName(const QString& name) const override { return doubleQuoted(name); }
    QString translate(const QString& statement) const override {
        return outsideLiterals(
            statement, [this](const QString& part) { return orderListsInTextOrder(part, *this); });
    }
    QString textOrderTerm(const QString& column, const QString& direction, bool,
                          const QString& nulls) const override {
        // The collation has to stand between the column and its direction: name with desc gives
        // name, collate and the collation's name, then desc. The descending flag is not needed,
        // since SQLite already puts nulls first ascending and last descending. The nulls text is
        // appended without a blank, so it has to bring its own.
        const QString spaced = direction.isEmpty() ? QString() : u' ' + direction;
        return column + QStringLiteral(" collate ") + QString::fromLatin1(kFileTextCollation) +
               spaced + nulls;
    }
    QString createDistinctCopy(const QString& table, const QString& source,
                               const QString& order) const override {
        // SQLite leaves its built-in rowid out of "*", so the copy gets just the table's own
        // columns. Table and source go into the text as given; quoting them is up to the caller.
        return QStringLiteral("create table %1 as select distinct * from %2").arg(table, source) +
               orderBy(order);
    }
    QString insertAllRows(const QString& table, const QString& source,
                          const QString& order) const override {
        // Columns are matched by position, so the source must have the same columns in the same
        // order as the table.
        return QStringLiteral("insert into %1 select * from %2").arg(table, source) +
               orderBy(order);
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        // With "=" a comparison of two nulls gives null, and the row would not be found.
        return QStringLiteral("%1 is %2").arg(left, right);
    }
    QString valueText(const QString& expression) const override {
        // quote() keeps types and nulls apart
        return QStringLiteral("quote(%1)").arg(expression);
    }
    // the file orders empty values first anyway
    QString emptyFirstDirection(bool ascending) const override {
        return ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    }
    // SQLite takes an offset only after a limit, and a limit of -1 means no limit. So there is one
    // value to bind, the offset.
    QString rowsFromOffset() const override { return QStringLiteral(" limit -1 offset ?"); }
    bool pagesRows() const override { return false; }
    bool keepsWrittenOrder() const override { return true; }
    bool returnsNewRowWhenAsked() const override { return false; }
    bool mayLackIndexes() const override { return true; }

    QString columnType(FieldType type, const QString&) const override {
        switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Boolean:
            return QStringLiteral("INTEGER");
        case FieldType::AutoInc:
            // SQLite accepts AUTOINCREMENT only on a column declared exactly as INTEGER PRIMARY
            // KEY, so no other integer type name can stand here.
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case FieldType::Float:
            return QStringLiteral("REAL");
        case FieldType::Blob:
            return QStringLiteral("BLOB");
        case FieldType::Any:
            // Without a declared type SQLite stores each value as it comes and converts nothing.
            return {};
        default:
            return QStringLiteral("TEXT");
        }
    }
    // the file orders texts by the collation its statements name (textOrderTerm)
    QString textCollation(QSqlDatabase&) const override { return {}; }
    QString rowIdentityColumn() const override { return {}; }
    bool isRowIdentityColumn(const QString&) const override { return false; }
    BoundStatement columnsOfTable(const QString& table) const override {
        return {QStringLiteral("PRAGMA table_info(%1)").arg(doubleQuoted(table)), {}};
    }
    QString tableNames() const override {
        // In "like" a bare underscore matches any character; escaped, it leaves out only SQLite's
        // own tables, such as sqlite_sequence, which comes with AUTOINCREMENT.
        return QStringLiteral("select lower(name) from sqlite_master where type = 'table' and name "
                              "not like 'sqlite\\_%' escape '\\'");
    }
    BoundStatement tableCount(const QString& table) const override {
        const QString all =
            QStringLiteral("select count(*) from sqlite_master where type = 'table'");
        // The count of all tables has no placeholder, so nothing may be bound to it. Unlike
        // tableNames, it includes SQLite's own tables.
        if (table.isEmpty())
            return {all, {}};
        return {all + QStringLiteral(" and name = ?"), {table}};
    }
    QStringList writeSchemaVersion(int version) const override {
        // a pragma takes no bound value; the number is the program's own
        return {QStringLiteral("pragma user_version = %1").arg(version)};
    }
    // a file that has no number yet holds 0
    QString hasSchemaVersion() const override {
        return QStringLiteral("select user_version <> 0 from pragma_user_version");
    }
    QString readSchemaVersion() const override {
        return QStringLiteral("select user_version from pragma_user_version");
    }

    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString connectOptions() const override {
        // how long the file waits for another connection's write before it says it is busy
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    }
    bool preparesStatementsWithoutValues() const override { return true; }
    bool failureSpoilsTransaction() const override { return false; }
    bool batchesInserts() const override { return false; }
    bool changesRowsInsideWith() const override { return false; }
    bool canLoseConnection() const override { return false; }
    EngineFailure classifyFailure(const QSqlError& error) const override {
        return classifyFileFailure(error);
    }

    QString lockTable(const QString&) const override { return {}; }
    QString takeTurns() const override { return {}; }
    bool lockedReadSeesStoredRows() const override { return false; }
    QString consistentReads() const override { return {}; }
    QString continueCounter(const QString&, const QString&) const override { return {}; }
    QString refreshStatistics() const override { return {}; }

    bool backupCopiesPages() const override { return true; }
    bool restoresInPlace() const override { return true; }

private:
    static QString orderBy(const QString& order) {
        return order.isEmpty() ? QString() : QStringLiteral(" order by ") + order;
    }
};

// A PostgreSQL database several seats use at once. Its tables are created in lower case and get
// a declared row identity column "rowid".
class ServerDialect final : public SqlDialect {
public:
    Engine engine() const override { return Engine::PostgreSql; }

    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally: "Name" would
    // miss a table created as name.
    QString quotedName(const QString& name) const override { return doubleQuoted(name.toLower()); }
    QString translate(const QString& statement) const override {
        return outsideLiterals(statement, [this](const QString& part) {
            // The inner call runs first, so names and comparisons are rewritten in a text whose
            // order lists are already done.
            return caseInsensitiveNamesAndComparisons(orderListsInTextOrder(part, *this));
        });
    }
    QString textOrderTerm(const QString& column, const QString& direction, bool descending,
                          const QString& nulls) const override {
        const QString spaced = direction.isEmpty() ? QString() : u' ' + direction;
        // Nulls written in the statement win, as a second "nulls" clause would be a syntax error.
        // Otherwise the place is spelled out, because PostgreSQL by default puts nulls last
        // ascending and first descending: name with desc becomes name desc nulls last. The flag
        // must agree with the direction text.
        if (!nulls.isEmpty())
            return column + spaced + nulls;
        return column + spaced +
               (descending ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first"));
    }
    // the declared columns: a "*" would copy the row identity, which the copy declares anew
    QString createDistinctCopy(const QString& table, const QString& source,
                               const QString& order) const override {
        // The columns are looked up under the source's name. With "distinct", PostgreSQL sorts
        // only by what the select list holds, so the order can use declared columns but not rowid.
        return QStringLiteral("create table %1 as select distinct %2 from %3")
                   .arg(table, declaredColumns(source), source) +
               orderBy(order);
    }
    QString insertAllRows(const QString& table, const QString& source,
                          const QString& order) const override {
        // The columns are looked up under the target's name, as the source is only a copy. Naming
        // them leaves rowid out, which the server numbers itself and for which it refuses a given
        // value.
        const QString columns = declaredColumns(table);
        return QStringLiteral("insert into %1 (%2) select %2 from %3").arg(table, columns, source) +
               orderBy(order);
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        return QStringLiteral("%1 is not distinct from %2").arg(left, right);
    }
    QString valueText(const QString& expression) const override {
        // A null becomes the bare word NULL, while the text NULL comes back in quotes, so the two
        // stay different; quote_literal would return null for a null.
        return QStringLiteral("quote_nullable(%1)").arg(expression);
    }
    QString emptyFirstDirection(bool ascending) const override {
        return ascending ? QStringLiteral("asc nulls first") : QStringLiteral("desc nulls last");
    }
    // The offset is the first placeholder here too, as for the file; the page size follows as the
    // second.
    QString rowsFromOffset() const override { return QStringLiteral(" offset ? limit ?"); }
    bool pagesRows() const override { return true; }
    bool keepsWrittenOrder() const override { return false; }
    bool returnsNewRowWhenAsked() const override { return true; }
    bool mayLackIndexes() const override { return false; }

    QString columnType(FieldType type, const QString& textCollation) const override {
        switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Boolean:
            return QStringLiteral("integer");
        case FieldType::AutoInc:
            // "By default" lets copied rows bring their own numbers. The counter does not follow
            // such numbers, which is what continueCounter is for.
            return QStringLiteral("integer generated by default as identity primary key");
        case FieldType::Float:
            return QStringLiteral("double precision");
        case FieldType::Blob:
            return QStringLiteral("bytea");
        case FieldType::Text:
        case FieldType::Memo:
            // The collation clause is either empty or starts with its own blank, so it can be
            // appended directly.
            return QStringLiteral("text") + textCollation;
        default:
            // FieldType::Any ends here as well: a text column without the collation clause.
            return QStringLiteral("text");
        }
    }
    // The office's text order where the server's PostgreSQL has ICU; without it the database's
    // own order (a Chinese locale orders by pinyin too).
    QString textCollation(QSqlDatabase& db) const override {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select 1 from pg_collation where collname = ?"));
        query.addBindValue(QString::fromLatin1(kServerTextCollation));
        // A failed query counts like a missing collation: the columns are then declared without a
        // clause.
        if (!query.exec() || !query.next())
            return {};
        return QStringLiteral(" collate \"%1\"").arg(QString::fromLatin1(kServerTextCollation));
    }
    QString rowIdentityColumn() const override {
        return QStringLiteral("rowid bigint generated always as identity unique");
    }
    bool isRowIdentityColumn(const QString& column) const override { return column == u"rowid"; }
    BoundStatement columnsOfTable(const QString& table) const override {
        // The constant 0 only fills column 0, so that the name stands in column 1 as in the file's
        // table_info. The table name is lower-cased because the catalogue is compared letter for
        // letter.
        return {QStringLiteral("select 0, column_name from information_schema.columns where "
                               "table_schema = current_schema() and table_name = ? and "
                               "column_name <> 'rowid' order by ordinal_position"),
                {table.toLower()}};
    }
    QString tableNames() const override {
        return QStringLiteral("select table_name from information_schema.tables where "
                              "table_schema = current_schema()");
    }
    BoundStatement tableCount(const QString& table) const override {
        const QString all = QStringLiteral("select count(*) from information_schema.tables where "
                                           "table_schema = current_schema()");
        if (table.isEmpty())
            return {all, {}};
        return {all + QStringLiteral(" and table_name = ?"), {table}};
    }
    // a table of one row beside the office's tables, which stay as they are
    QStringList writeSchemaVersion(int version) const override {
        // The order matters: the table must exist before it is emptied, and emptying it before the
        // insert keeps it at one row. Outside a transaction, a failure after the delete would
        // leave no number at all.
        return {
            QStringLiteral("create table if not exists schemaversion (version integer not null)"),
            QStringLiteral("delete from schemaversion"),
            QStringLiteral("insert into schemaversion (version) values (%1)").arg(version)};
    }
    QString hasSchemaVersion() const override {
        return QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                              "current_schema() and table_name = 'schemaversion'");
    }
    QString readSchemaVersion() const override {
        // max() gives one row even for an empty table, with a null in it.
        return QStringLiteral("select max(version) from schemaversion");
    }

    QString driverName() const override { return QStringLiteral("QPSQL"); }
    // Seconds to connect; a lock held by another seat is waited for 5 s and a statement may run
    // 15 s (both end with "busy"). TCP keepalives find a dropped network while the connection is
    // idle.
    QString connectOptions() const override {
        // A silent connection is probed after 30 s and then every 10 s; with three probes
        // unanswered it counts as lost after about 60 s. The single quotes hold the two -c
        // settings, which contain blanks, together as one value.
        return QStringLiteral(
            "connect_timeout=10;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
            "options='-c lock_timeout=5000 -c statement_timeout=15000'");
    }
    bool preparesStatementsWithoutValues() const override { return false; }
    bool failureSpoilsTransaction() const override { return true; }
    bool batchesInserts() const override { return true; }
    bool changesRowsInsideWith() const override { return true; }
    bool canLoseConnection() const override { return true; }
    EngineFailure classifyFailure(const QSqlError& error) const override {
        return classifyServerFailure(error);
    }

    QString lockTable(const QString& table) const override {
        // This mode shuts out inserts, updates, deletes and a second lock of the same kind, while
        // plain reads go on.
        return QStringLiteral("lock table %1 in share row exclusive mode").arg(table);
    }
    QString takeTurns() const override {
        // Advisory locks go by number, so the name is hashed; two names with the same hash would
        // merely wait for each other. The lock ends with the transaction and needs no release, but
        // outside a transaction it would be gone as soon as the statement ends.
        return QStringLiteral("select pg_advisory_xact_lock(hashtext(?))");
    }
    bool lockedReadSeesStoredRows() const override { return true; }
    QString consistentReads() const override {
        // By default each statement sees what was committed before it began, so two tables could
        // be read at different moments. PostgreSQL refuses this change once the transaction has
        // run a query.
        return QStringLiteral("set transaction isolation level repeatable read");
    }
    // a server's counters start at 1 whatever was copied
    QString continueCounter(const QString& table, const QString& column) const override {
        // With false as the last argument, the next number is exactly the one set: a highest
        // number of 41 gives 42. An empty table has a null maximum, which coalesce turns into 0,
        // so counting starts at 1. The names appear twice, bound as texts for the sequence lookup
        // and quoted for the select.
        return QStringLiteral("select setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 0) + "
                              "1, false) from %2")
            .arg(quotedName(column), quotedName(table));
    }
    // a database filled at once has no statistics until the server's cleaner comes by: the first
    // listings would be read the slow way
    QString refreshStatistics() const override { return QStringLiteral("analyze"); }

    bool backupCopiesPages() const override { return false; }
    // replacing what every seat works on is no command for one seat
    bool restoresInPlace() const override { return false; }

private:
    static QString orderBy(const QString& order) {
        return order.isEmpty() ? QString() : QStringLiteral(" order by ") + order;
    }
    QString declaredColumns(const QString& table) const {
        QStringList columns;
        for (const FieldDef& f : tableFields(table))
            columns << quotedName(f.name);
        return columns.join(QStringLiteral(", "));
    }
};

} // namespace

const SqlDialect& SqlDialect::of(Engine engine) {
    // Both objects are made on the first call and live until the program ends, so callers may keep
    // the reference.
    static const FileDialect file;
    static const ServerDialect server;
    if (engine == Engine::PostgreSql)
        return server;
    return file;
}

QString likeContaining(const QString& text) {
    QString escaped = text;
    // The backslash has to come first; done later, it would double the backslashes put before %
    // and _. The text 5%_a becomes %5\%\_a%, and an empty text becomes %%, which matches every
    // text but no null.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString equalsIgnoringCase(const QString& column) {
    // There is one placeholder, so one value to bind. A null on either side makes the condition
    // null, and the row is not found.
    return QStringLiteral("upper(%1) = upper(?)").arg(column);
}

QString normaliseDateConstant(const QString& text) {
    const QString t = text.trimmed();
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s", "yyyy-M-d H:m",   "yyyy-M-d",     "yyyy/M/d H:m:s",
        "yyyy/M/d H:m",        "yyyy/M/d",       "M/d/yyyy H:m:s", "M/d/yyyy H:m", "M/d/yyyy"};
    // The first format that fits the whole text wins, and a missing time becomes midnight:
    // 2024-3-5 gives 2024-03-05 00:00:00. With slashes and the year last, the month comes first,
    // so 3/5/2024 is 5 March, while 13/5/2024 fits no format and gives an empty text.
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

} // namespace zlv
