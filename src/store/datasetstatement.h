#pragma once

#include "databasetarget.h"
#include "field.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zlv {

class Database;
class SqlDialect;
struct ColumnsAtOpening;

// The statements a dataset runs: its rows with their identities, in an order that keeps pages
// stable, the columns read at opening and later, and the writes to its base table by identity.
// Names are quoted by the dialect (sqldialect.h); a bracketed name is quoted already.

// The column that carries a row's identity in a dataset's statements.
[[nodiscard]] QString rowIdentityColumn();

[[nodiscard]] QString quotedName(const QString& name);
// The name without its brackets.
[[nodiscard]] QString bareName(const QString& name);

// Adds the row identity of the base table, as the statement names it (`qualifier`), to a
// select, so that rows can be written back; empty when the statement is no select. A server
// returns rows in no fixed order (an updated row moves to the end), so there a statement that
// names no order keeps the file's: the order in which rows were added; and rows its order
// leaves equal follow in that order, so that pages read one by one neither repeat nor miss a row.
[[nodiscard]] QString withRowIdentity(const QString& statement, const QString& qualifier,
                                      const SqlDialect& dialect);

// A "select * ..." of every column of the table, with its blob columns replaced by whether they
// hold a value and, when readAtOpening names columns, every other column left out until its row
// is looked at; *plan gets what was left out and the table's columns in their order. Another
// select list, or a table with neither, is read as it is.
[[nodiscard]] QString withColumnsAtOpening(Database& db, const QString& statement,
                                           const QString& table, const QStringList& readAtOpening,
                                           ColumnsAtOpening* plan);

// A table's rows with their identities: those whose keyColumn equals a bound value (a detail of
// a master, ordered by it) and whose filterColumn equals the next bound value, when named.
[[nodiscard]] QString tableRowsStatement(const QString& table, const QString& keyColumn,
                                         const QString& filterColumn, const SqlDialect& dialect);

// The identities and values of columns of a table's rows: of `rows` rows bound by identity, or
// of every row when rows < 0.
[[nodiscard]] QString laterValuesStatement(const QString& table, const QStringList& columns,
                                           int rows);

// One column of one row bound by identity.
[[nodiscard]] QString rowValueStatement(const QString& table, const QString& column);

// A fetched-as-needed statement's rows ordered by one of its columns: equal values keep their
// present order; empty values come first, as the file orders them. `columns` are the
// statement's columns, the identity column first when it has one.
[[nodiscard]] QString sortedStatement(const QString& statement, const QStringList& columns,
                                      const QString& column, bool ascending,
                                      const SqlDialect& dialect);

// Writes by identity (the last bound value of an update). An update's condition is "the
// identity" followed by each of `unchanged` holding its bound value, in the order given.
[[nodiscard]] QString updateStatement(const QString& table, const QStringList& columns,
                                      const QStringList& unchanged, const SqlDialect& dialect);
// An insert; `returned` columns (a server's new identity and counters) are handed back.
[[nodiscard]] QString insertStatement(const QString& table, const QStringList& columns,
                                      const QStringList& returned);
[[nodiscard]] QString deleteStatement(const QString& table);
[[nodiscard]] QString rowExistsStatement(const QString& table);

} // namespace zlv
