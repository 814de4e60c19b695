#pragma once

#include "store/copydatabase.h"

#include <QStringList>

namespace zlv {

// What converting an office's older database file came to: the copy's outcome and everything
// the office should know about the file beside the rows.
struct JetConversion {
    CopyOutcome copy;           // copy.error is empty when the new database is complete
    QStringList unknownTables;  // the file's own tables, not copied
    QStringList unknownColumns; // the file's own columns ("table.column"), not copied
    QStringList missingTables;  // created empty
    QStringList missingColumns; // left empty ("table.column")
    // Numbers that the program keeps unique but the file holds more than once, copied as they
    // were: "student.stuid：A001（2 行）".
    QStringList repeatedNumbers;

    bool converted() const { return copy.error.isEmpty(); }
    // The summary shown to the office and kept beside the original file.
    QString summary(const QString& sourceFile) const;
};

// True when the file starts like a database file of the earlier Windows program (whatever else
// it holds): such a file is converted, never opened as a database of ours.
[[nodiscard]] bool isJetDatabaseFile(const QString& path);

// Copies every table and row of the program's schema from the older file into a new database
// (a file that does not exist yet or an empty server database), under the rules of every copy:
// one transaction, row counts checked per table. The older file is only read.
[[nodiscard]] JetConversion convertJetDatabase(const QString& jetFile, const DatabaseTarget& to,
                                               const CopyProgress& progress = {});

// A conversion run as a child process tells its progress in lines of standard error:
// "progress <rows copied> <rows in all>".
[[nodiscard]] QByteArray progressLine(qint64 copied, qint64 inAll);
// Reads such a line; false for any other line.
[[nodiscard]] bool readProgressLine(const QByteArray& line, qint64* copied, qint64* inAll);

} // namespace zlv
