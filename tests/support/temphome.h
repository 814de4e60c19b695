#pragma once

#include "store/databasetarget.h"
#include "store/programfolder.h"
#include "testserver.h"

#include <QTemporaryDir>
#include <memory>

namespace zlv::test {

// A temporary program folder (data/, text/, bak/) holding a new database at the default place,
// with an administrator "admin" whose password is "secret". With the server engine the database
// is a new one on the test server instead, named in the folder's settings file.
class TempHome {
public:
    explicit TempHome(bool withDatabase = true);
    explicit TempHome(Engine engine);
    ~TempHome();

    Engine engine() const { return m_engine; }
    // The database the program folder's settings name.
    DatabaseTarget target() const;
    // Why the server database could not be made; empty otherwise (and always for the file).
    QString problem() const { return m_problem; }

    ProgramFolder folder() const { return ProgramFolder(m_dir.path()); }
    QString path(const QString& storedName) const { return folder().file(storedName); }
    QString databaseFile() const { return path(QStringLiteral("data/kindergarten.zvd")); }
    void writeFile(const QString& storedName, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    Engine m_engine = Engine::Sqlite;
    std::unique_ptr<TempServerDatabase> m_server;
    QString m_problem;
};

} // namespace zlv::test
