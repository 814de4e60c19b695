/*
 * Chooses the folder the program works in and builds the paths inside it. The factories settle on
 * a folder and the constructor makes it absolute and ends it with a slash, so file() only has to
 * append. When the executable's folder is not writable, the user's folder is filled before it is
 * returned, and a failure there is only logged.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zlv {

ProgramFolder::ProgramFolder(const QString& folder)
    : m_path(QDir(toPlatformPath(folder)).absolutePath()) {
    // absolutePath() leaves no closing slash except on a root such as "/", which must not get a
    // second one.
    if (!m_path.endsWith(u'/'))
        m_path += u'/';
}

ProgramFolder ProgramFolder::fromArguments(const QStringList& arguments) {
    const qsizetype home = arguments.indexOf(QStringLiteral("--home"));
    // A closing "--home" with nothing after it counts as absent.
    if (home >= 0 && home + 1 < arguments.size())
        return ProgramFolder(arguments.at(home + 1));
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

ProgramFolder ProgramFolder::forExecutableIn(const QString& executableFolder,
                                             const QString& userFolder) {
    if (QFileInfo(executableFolder).isWritable())
        return ProgramFolder(executableFolder);
    if (!layOutUserFolder(executableFolder, userFolder))
        qWarning("The program folder %s could not be laid out completely.", qPrintable(userFolder));
    return ProgramFolder(userFolder);
}

QString ProgramFolder::file(const QString& storedName) const {
    return m_path + toPlatformPath(storedName);
}

bool layOutUserFolder(const QString& installedFolder, const QString& userFolder) {
    const QDir installed(installedFolder);
    const QDir user(userFolder);
    bool complete = true;
    // The call stands before "&& complete", so one failure is remembered without skipping the
    // remaining folders and files.
    for (const QString& folder : {QStringLiteral("data"), QStringLiteral("bak")})
        complete = user.mkpath(folder) && complete;
    for (const QString& folder : {QStringLiteral("text"), QStringLiteral("htm")}) {
        QDirIterator files(installed.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            // The path relative to the installed folder keeps subfolders: text/a/b.txt lands in
            // text/a/b.txt under the user's folder.
            const QString target = user.filePath(installed.relativeFilePath(files.next()));
            if (QFileInfo::exists(target))
                continue;
            complete = QDir().mkpath(QFileInfo(target).path()) && complete;
            complete = QFile::copy(files.filePath(), target) && complete;
            // installed files are read-only; the user's copies are the user's to change
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return complete;
}

QString toPlatformPath(QString storedName) {
    return storedName.replace(u'\\', u'/');
}

} // namespace zlv
