#pragma once

#include "databasetarget.h"
#include "field.h"

#include <QSqlDatabase>
#include <QStringList>

namespace zlv {

struct TableDef {
    QString name;
    FieldDefs fields;
    // Non-unique indexes for joins, searches and uniqueness checks: a column, or several
    // separated by commas ("b,c").
    QStringList indexedColumns;
    // The schema version that added the table: older databases, backups and an office's older
    // database file do not have it.
    int sinceVersion = 1;

    const FieldDef* field(const QString& column) const;
};

// Every table of the database, columns in their stored order.
const QList<TableDef>& schemaTables();
const TableDef* schemaTable(const QString& name);
// The tables a database of that schema version has.
QList<TableDef> tablesOfVersion(int version);

// The declared fields of a table (empty for an unknown table).
FieldDefs tableFields(const QString& table);

// Creates every table and index in an empty database and the one row of `basic`, inside the
// caller's transaction. Returns the engine's message on failure, an empty string on success.
// On a server every table gets the row identity column "rowid" that the file has built in, and
// names are lower case.
QString createSchema(QSqlDatabase& db, Engine engine = Engine::Sqlite);

// Creates one table (when the database lacks it) inside the caller's transaction: a table a
// later version of the schema adds. Its indexes are made by ensureIndexes.
QString createTable(QSqlDatabase& db, const TableDef& table, Engine engine = Engine::Sqlite);

// Adds the declared indexes a database lacks (one made by an earlier version, or one filled
// before its indexes were made); tables and rows are left as they are. Returns the engine's
// message on failure, an empty string on success.
QString ensureIndexes(QSqlDatabase& db, Engine engine = Engine::Sqlite);

// Drops the declared indexes: a table filled with many rows at once is indexed faster afterwards.
QString dropIndexes(QSqlDatabase& db, Engine engine = Engine::Sqlite);

} // namespace zlv
