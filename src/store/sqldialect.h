#pragma once

#include "databasetarget.h"
#include "enginefailure.h"
#include "field.h"
#include "sqltranslation.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDatabase;
class QSqlError;

namespace zlv {

// A statement with the values bound to its placeholders.
struct BoundStatement {
    QString text;
    QVariantList values;
};

// Everything in which the two engines differ, each difference a function with a name: one
// instance per engine (SqlDialect::of, Database::dialect(), DatabaseTarget::dialect()). Code that
// must behave differently on the server asks its dialect, never the engine, so a difference lives
// in one place.
class SqlDialect {
public:
    [[nodiscard]] static const SqlDialect& of(Engine engine);
    virtual ~SqlDialect() = default;

    virtual Engine engine() const = 0;

    // --- names and statements
    // A table or column name as a quoted name: "name", with a '"' inside written twice. The
    // server's tables are created in lower case, so for it the name is lower-cased, meeting the
    // unquoted names of statements.
    virtual QString quotedName(const QString& name) const = 0;
    // A statement of the program's dialect (bracketed names, "like", text columns ordered by name)
    // as this engine runs it; see sqltranslation.h.
    virtual QString translate(const QString& statement) const = 0;
    // An "order by" term of a text column (as written, with its direction and nulls as written)
    // in the office's text order: the file's collation; on a server the columns have the
    // collation, and the term puts empty values first (descending last) as the file does.
    virtual QString textOrderTerm(const QString& column, const QString& direction, bool descending,
                                  const QString& nulls) const = 0;
    // A new table `table` holding the distinct rows of `source`, in `order`: the declared columns
    // of `source` (a server's row identity is no declared column).
    virtual QString createDistinctCopy(const QString& table, const QString& source,
                                       const QString& order) const = 0;
    // Appends every row of `source`, a copy of `table` made by createDistinctCopy, to `table`.
    virtual QString insertAllRows(const QString& table, const QString& source,
                                  const QString& order) const = 0;
    // A condition that two expressions are equal, two nulls included.
    virtual QString nullSafeEquals(const QString& left, const QString& right) const = 0;
    // A text of one value that differs whenever the value does, a null included.
    virtual QString valueText(const QString& expression) const = 0;
    // The direction of a sort that puts empty values first when ascending (last when
    // descending), as the file orders them.
    virtual QString emptyFirstDirection(bool ascending) const = 0;
    // What follows a statement to read its rows from one on, the first row's number bound as the
    // first value; see pagesRows().
    virtual QString rowsFromOffset() const = 0;
    // True when rows read from an offset come a page at a time, the page's size bound as a
    // second value (a server); otherwise the statement runs on for as many rows as are read, its
    // cursor kept open.
    virtual bool pagesRows() const = 0;
    // True when rows without an "order by" come back in the order they were written (the file);
    // otherwise a listing orders by the row identity to keep that order.
    virtual bool keepsWrittenOrder() const = 0;
    // True when an insert hands back the new row's identity and counters only when it names them
    // in "returning" (a server); the file tells the last row's identity anyway.
    virtual bool returnsNewRowWhenAsked() const = 0;
    // True when a database opened may lack the declared indexes (a file made by an earlier
    // version); a server database was made whole by this version.
    virtual bool mayLackIndexes() const = 0;

    // --- the schema
    // The declared type of a column of `type` (a text column in `textCollation`, see below).
    virtual QString columnType(FieldType type, const QString& textCollation) const = 0;
    // The collation clause of text columns: the office's text order where the engine has it.
    virtual QString textCollation(QSqlDatabase& db) const = 0;
    // A column every table gets besides its declared ones; empty where the engine has the row
    // identity "rowid" built in.
    virtual QString rowIdentityColumn() const = 0;
    // True for a column the engine reads back that is the row identity, not a declared column.
    virtual bool isRowIdentityColumn(const QString& column) const = 0;
    // The table's declared columns as the engine names them, in their order (column 1 of each
    // row); `table` is a bare name of the program's schema.
    virtual BoundStatement columnsOfTable(const QString& table) const = 0;
    // The tables of the database, lower case (column 0 of each row).
    virtual QString tableNames() const = 0;
    // How many of the database's tables are named `table` (all tables for an empty name).
    virtual BoundStatement tableCount(const QString& table) const = 0;
    // Statements that store the schema's version number; one that reads whether the database
    // has a number (non-zero) and one that reads it.
    virtual QStringList writeSchemaVersion(int version) const = 0;
    virtual QString hasSchemaVersion() const = 0;
    virtual QString readSchemaVersion() const = 0;

    // --- connections
    // The name of Qt's driver and the options a connection is opened with.
    virtual QString driverName() const = 0;
    virtual QString connectOptions() const = 0;
    // True when the engine prepares a statement that has no bound values (the server prepares
    // only queries and changes of rows: a lock, a table made or dropped runs as it is).
    virtual bool preparesStatementsWithoutValues() const = 0;
    // True when a failing statement spoils the whole transaction (the file's goes on without it).
    virtual bool failureSpoilsTransaction() const = 0;
    // True when new rows of a transaction are best written many to a statement (each statement
    // costs the server a round trip; the file's inserts cost none).
    virtual bool batchesInserts() const = 0;
    // True when a change of rows can be a "with" of an insert that follows it: a store and its
    // change-log entry go in one statement (one round trip on a server).
    virtual bool changesRowsInsideWith() const = 0;
    // True when the client library can tell a lost connection and a wait for an answer can be
    // bounded (a server); the file is no connection that can be lost.
    virtual bool canLoseConnection() const = 0;
    // How an engine error reads in the office's words.
    [[nodiscard]] virtual EngineFailure classifyFailure(const QSqlError& error) const = 0;

    // --- transactions and seats
    // Inside a transaction: keeps other connections from writing `table` until it ends; empty
    // where writers take turns anyway (the file).
    virtual QString lockTable(const QString& table) const = 0;
    // Inside a transaction: one connection at a time past this point for a name bound as the
    // statement's one value; empty where writers take turns anyway.
    virtual QString takeTurns() const = 0;
    // True when a table locked inside the transaction shows every stored row to it; otherwise a
    // read of stored rows goes through a connection of its own.
    virtual bool lockedReadSeesStoredRows() const = 0;
    // The first statement of a transaction that reads every table as of one moment; empty where
    // a transaction's reads already are (the file).
    virtual QString consistentReads() const = 0;
    // Sets the counter of `table`'s counting `column` to continue after its highest number; empty
    // where the counter always does (the file). Binds table and column, lower case.
    virtual QString continueCounter(const QString& table, const QString& column) const = 0;
    // Refreshes the statistics the engine plans by, after many rows were written at once; empty
    // where nothing needs it.
    virtual QString refreshStatistics() const = 0;

    // --- what the office does with a database
    // True when a backup copies the database's pages into a file (the file); otherwise it is a
    // copy of every table into a new file.
    virtual bool backupCopiesPages() const = 0;
    // True when the office may put a backup back in place of the database from the program (a
    // server database that every seat works on is put back by hand).
    virtual bool restoresInPlace() const = 0;
};

// A "like ? escape '\\'" pattern that finds the text anywhere: the text's own '%', '_' and '\\'
// match literally.
QString likeContaining(const QString& text);

// A condition that the column's text equals one bound value, ignoring letter case, as text
// comparisons of the stored format always did: "upper(column) = upper(?)". The column is an
// expression as written in the statement ("a.getman", "[所在班级]").
QString equalsIgnoringCase(const QString& column);

// A date/time constant as stored: "yyyy-MM-dd HH:mm:ss". Empty for an unreadable text.
QString normaliseDateConstant(const QString& text);

} // namespace zlv
