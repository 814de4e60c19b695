#pragma once

#include "jetwriter.h"
#include "store/schema.h"

// An office's database as the earlier Windows program kept it, written as a Jet 4.0 file: the
// program's tables with the column types that program used, filled with a small demo office.
namespace zlv::test {

// The Jet column that held each of the program's columns (fees as currency, photos as OLE
// objects, the rest by their kind).
QList<JetColumn> jetColumnsOf(const TableDef& table);

struct JetOfficeSize {
    int children = 50;
    int staff = 8;
    qint64 swipes = 300;      // pick-up swipes; staff swipes are a third of them
    int photoBytes = 100'000; // the first child's photo; the others are smaller
};

// Every table of the program, filled with values of every kind a Jet file holds: Chinese text
// (in both of Jet's text forms), memos shorter and longer than a page, nulls, dates with and
// without a time of day and before 1900, numbers, yes/no values and photos. The accounts'
// passwords are "pw-<login name>".
QList<JetTable> jetOffice(const JetOfficeSize& size = {});

// A table of the list by name (the test changes it), or null.
JetTable* findJetTable(QList<JetTable>& tables, const QString& name);

} // namespace zlv::test
