#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace zlv {

ProgramFolder::ProgramFolder(const QString& folder)
    : m_path(QDir(toPlatformPath(folder)).absolutePath()) {
    if (!m_path.endsWith(u'/'))
        m_path += u'/';
}

ProgramFolder ProgramFolder::fromArguments(const QStringList& arguments) {
    const qsizetype home = arguments.indexOf(QStringLiteral("--home"));
    if (home >= 0 && home + 1 < arguments.size())
        return ProgramFolder(arguments.at(home + 1));
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::file(const QString& storedName) const {
    return m_path + toPlatformPath(storedName);
}

QString toPlatformPath(QString storedName) {
    return storedName.replace(u'\\', u'/');
}

} // namespace zlv
