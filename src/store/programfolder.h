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

    // The folder an installed program runs in: the executable's own while the user may write
    // there, otherwise userFolder (the settings, data and backups are the user's), laid out
    // from the executable's folder by layOutUserFolder.
    static ProgramFolder forExecutableIn(const QString& executableFolder,
                                         const QString& userFolder);

    QString path() const { return m_path; }
    // A stored name such as "text\jg.txt" as a path inside the folder.
    QString file(const QString& storedName) const;

private:
    QString m_path;
};

// Copies the supporting files (text/, htm/) that userFolder lacks from the
// installed folder (files the user changed stay) and creates data/ and bak/. False when a
// folder or a file could not be made.
[[nodiscard]] bool layOutUserFolder(const QString& installedFolder, const QString& userFolder);

// Stored names use backslashes ("data\kindergarten.zvd"); files are opened with '/'.
QString toPlatformPath(QString storedName);

} // namespace zlv
