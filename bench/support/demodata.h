#pragma once

#include <QString>

struct sqlite3;

namespace zlv::bench {

// How much realistic demo data to put into a database.
struct DemoSize {
    int classes = 12;
    int students = 1000;
    int staff = 100;
    int swipes = 1000000;
    int fees = 5000;
};

// Creates a new database file (schema, administrator "admin"/"admin") filled with demo data:
// classes, students with pick-up cards, staff with attendance cards, swipes of those cards over
// a school year, and fees. Returns an empty string on success, else the engine's message.
QString createDemoDatabase(const QString& fileName, const DemoSize& size);

// The program folder a benchmark runs in: FOLDER of "bench_<name> FOLDER" (its demo database is
// kept there for later runs) or `scratch`. The database data/kindergarten.zvd is generated when
// missing. Empty, with the reason printed, when it cannot be generated.
QString benchProgramFolder(int argc, char** argv, const QString& scratch, const DemoSize& size);
// The same for a given folder.
QString demoProgramFolder(const QString& folder, const DemoSize& size);

// Plain SQLite: runs a select and keeps every column of every row in memory, the baseline of a
// dataset opening. Returns the number of rows.
long long plainSelectAll(sqlite3* db, const char* sql);

} // namespace zlv::bench
