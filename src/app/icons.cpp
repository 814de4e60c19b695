/*
 * Maps icon names to the SVG files built into the program.
 */
#include "icons.h"

#include <QDir>
#include <QFileInfo>

namespace zlv {

QIcon programIcon(const QString& name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

QIcon applicationIcon() {
    return programIcon(QStringLiteral("zlv"));
}

QStringList programIconNames() {
    QStringList names;
    // completeBaseName() drops only the last suffix, so the names listed fit programIcon() even if
    // they contain a dot.
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        names.append(file.completeBaseName());
    return names;
}

} // namespace zlv
