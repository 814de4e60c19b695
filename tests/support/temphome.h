#pragma once

#include "store/programfolder.h"

#include <QTemporaryDir>

namespace zlv::test {

// A temporary program folder (data/, text/, bak/) holding a new database at the default place,
// with an administrator "admin" whose password is "secret".
class TempHome {
public:
    explicit TempHome(bool withDatabase = true);

    ProgramFolder folder() const { return ProgramFolder(m_dir.path()); }
    QString path(const QString& storedName) const { return folder().file(storedName); }
    QString databaseFile() const { return path(QStringLiteral("data/kindergarten.zvd")); }
    void writeFile(const QString& storedName, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

} // namespace zlv::test
