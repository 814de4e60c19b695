#pragma once

#include <QString>

namespace zlv {

// The folder that holds the settings file, data/, text/, htm/ and bak/: the executable's
// folder, or the folder given with --home. Always ends with a separator.
class ProgramFolder {
public:
    ProgramFolder() = default;
    explicit ProgramFolder(const QString& folder);

    // The executable's folder, or DIR of "--home DIR" when the arguments hold it.
    static ProgramFolder fromArguments(const QStringList& arguments);

    QString path() const { return m_path; }
    // A stored name such as "text\jg.txt" as a path inside the folder.
    QString file(const QString& storedName) const;

private:
    QString m_path;
};

// Stored names use backslashes ("data\kindergarten.zvd"); files are opened with '/'.
QString toPlatformPath(QString storedName);

} // namespace zlv
