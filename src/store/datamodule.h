#pragma once

#include "database.h"
#include "dataset.h"
#include "inifile.h"
#include "programfolder.h"

#include <QObject>

namespace zlv {

// The shared datasets, grouped by the subsystem that keeps their rules. Every dataset exists
// once; windows that show the same rows see each other's selection and current row.

struct ListStore {
    Dataset* nations = nullptr;     // nation, by pid
    Dataset* classes = nullptr;     // class
    Dataset* classDuties = nullptr; // duty
    Dataset* staffDuties = nullptr; // build where special = 1
};

struct StudentStore {
    Dataset* records = nullptr;       // student
    Dataset* statusChanges = nullptr; // modhistory of the current student
    Dataset* awards = nullptr;        // award of the current student
    Dataset* fees = nullptr;          // charge (narrowed to one student by filterFeesToStudent)
    Dataset* cardRegister = nullptr;  // tmp: one row per pick-up card
    Dataset* feeList = nullptr;       // charge joined to student, newest first (query centre)
    Dataset* teachingNotes = nullptr; // teachcase of the current student
};

struct StaffStore {
    Dataset* records = nullptr;      // teacherinfo, by teachid
    Dataset* awards = nullptr;       // tawd of the current staff member
    Dataset* workHistory = nullptr;  // jobhistory of the current staff member
    Dataset* cardRegister = nullptr; // teachtmp: one row per attendance card
};

struct TerminalStore {
    Dataset* pickUpListing = nullptr;     // cf joined to student on the card number
    Dataset* pickUpSwipes = nullptr;      // cf
    Dataset* linkSettings = nullptr;      // basic: the terminal's host and port
    Dataset* staffSwipes = nullptr;       // teachkq
    Dataset* attendanceListing = nullptr; // teachkq joined to teacherinfo on the card number
};

struct AffairsStore {
    Dataset* addressBook = nullptr; // address
    Dataset* notices = nullptr;     // notes
    Dataset* weeklyMenus = nullptr; // dinner
};

struct LogisticsStore {
    Dataset* purchases = nullptr; // buy
    Dataset* repairs = nullptr;   // repair
};

struct AccountStore {
    Dataset* users = nullptr; // [user]
};

struct AuditStore {
    Dataset* entries = nullptr; // changelog, opened by its window with the office's search
};

// The data module: the program folder, the one connection and the shared datasets, in the
// order in which they are opened. Windows bind to these datasets; the record rules attach their
// hooks to them. One-off statements run on the connection, never through a shared dataset.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(const ProgramFolder& programFolder, QObject* parent = nullptr);
    ~DataModule() override;

    const ProgramFolder& programFolder() const { return m_programFolder; }
    IniFile settings() const;
    // The database file as the settings file names it now (start-up and every backup).
    QString databaseFileName() const;
    // The database the settings file names now: a server's when [database] selects one,
    // otherwise the file above.
    DatabaseTarget databaseTarget() const;

    // Closes every dataset and the connection, then opens the connection on the database.
    // False when the file is missing or is not a database, or the server refuses; lastError()
    // says why.
    [[nodiscard]] bool connectDatabase();
    QString lastError() const { return m_lastError; }

    Database& database() { return m_database; }

    // Every shared dataset, in catalogue order.
    QList<Dataset*> datasets() const;
    Dataset* dataset(const QString& name) const;

    ListStore lists;
    StudentStore students;
    StaffStore staff;
    TerminalStore terminals;
    AffairsStore affairs;
    LogisticsStore logistics;
    AccountStore accounts;
    AuditStore audit;

private:
    Database m_database;
    ProgramFolder m_programFolder;
    QString m_lastError;
};

// Opens the closed datasets among the container's direct children, in their order, that have a
// table or a statement. Stops at the first that fails; *failed names it and the later ones stay
// closed.
[[nodiscard]] bool openDatasets(QObject& container, Dataset** failed = nullptr);

} // namespace zlv
