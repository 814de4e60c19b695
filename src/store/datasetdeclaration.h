#pragma once

#include "field.h"

#include <QString>
#include <QStringList>

namespace zlv {

// How a dataset reads its rows.
enum class FetchMode {
    // Every row and every column at opening.
    AllAtOpening,
    // Every row of its base table at opening, with only these of the table's columns: a blob
    // column's presence (its value is read when a row's is asked for) and the columns named by
    // columnsReadAtOpening (all of them when it names none); a row's other values are read the
    // first time one of them is asked for. The statement selects "*" of the base table.
    ColumnsAtOpening,
    // A page at a time, as rows are asked for (long listings).
    AsNeeded,
};

// What a dataset is and may do, declared where it is made rather than read from its statement.
// A dataset keeps it when a window reopens it with another statement. Every member has an
// initializer: a declaration names only what it sets.
struct DatasetDeclaration {
    QString name{};
    // A query dataset's statement, or a table dataset's table (every row, or those of the
    // master's current row).
    QString statement{};
    QString table{};
    // The table whose rows the dataset's rows are: their identities, the values read later and
    // where stores go; empty for rows that stand for no one row of a table (read-only). A table
    // dataset's base table is its table.
    QString baseTable{};
    // How the statement names the base table when not by its name ("a" in "from charge a").
    QString baseAlias{};
    // The other tables whose columns the statement shows: they give those columns' types.
    QStringList joinedTables{};
    bool writable = false;
    FetchMode fetch = FetchMode::AllAtOpening;
    QStringList columnsReadAtOpening{};
    // Fields whose type and length are given here (each must be among the result's columns).
    FieldDefs fields{};
    FieldDefs calculatedFields{};
    // A detail: the master dataset's name, its field and the column of this table that
    // holds the master field's value.
    QString master{};
    QString masterField{};
    QString keyField{};
};

} // namespace zlv
