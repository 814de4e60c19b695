#pragma once

#include "database.h"
#include "dataset.h"
#include "inifile.h"
#include "programfolder.h"

#include <QObject>

namespace zlv {

// The data module: the program folder, the one connection `adodb` and the shared datasets,
// in the order in which they are opened. Windows bind to these datasets; the record rules
// attach their hooks to them.
class Tdm : public QObject {
    Q_OBJECT
public:
    explicit Tdm(const ProgramFolder& programFolder, QObject* parent = nullptr);
    ~Tdm() override;

    const ProgramFolder& programFolder() const { return m_programFolder; }
    IniFile settings() const;
    // The database file as the settings file names it now (start-up and every backup).
    QString databaseFileName() const;

    // Closes every dataset and the connection, then opens the connection on the database file.
    // False when the file is missing or is not a database; lastError() says why.
    bool connectDatabase();
    QString lastError() const { return m_lastError; }

    // Every shared dataset, in catalogue order.
    QList<Dataset*> datasets() const;
    Dataset* dataset(const QString& name) const;

    Database adodb;

    Dataset* AQnation;
    Dataset* AQadd;
    Dataset* tblstu;
    Dataset* AQclass;
    Dataset* AQ;
    Dataset* AQduty;
    Dataset* AQbuy;
    Dataset* AQuser;
    Dataset* tblmodhis;
    Dataset* tblawd;
    Dataset* AQrepair;
    Dataset* tblcharge;
    Dataset* AQteacher;
    Dataset* Aqnotes;
    Dataset* tbltawd;
    Dataset* tbljobhis;
    Dataset* AQdinner;
    Dataset* aqtmp;
    Dataset* aqchar;
    Dataset* tblcase;
    Dataset* aqinfo;
    Dataset* aqcf;
    Dataset* aqbasic;
    Dataset* aqteachtmp;
    Dataset* aqteachkq;
    Dataset* aqtinfo;
    Dataset* aqjob;

private:
    Dataset* query(const QString& name, const QString& statement, const QString& dataSource);
    Dataset* table(const QString& name, const QString& table, const QString& dataSource);

    ProgramFolder m_programFolder;
    QString m_lastError;
};

// Opens the closed datasets among the container's direct children, in their order, that have a
// table or a statement. Stops at the first that fails; *failed names it and the later ones stay
// closed.
bool OpenDataSets(QObject& container, Dataset** failed = nullptr);

} // namespace zlv
