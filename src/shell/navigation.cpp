/*
 * Sorts link addresses by what a click on them should do. Command names are looked for first, by
 * plain text search, so a web address that contains one counts as a command link and is not opened
 * outside.
 */
#include "navigation.h"

#include "app/commandnames.h"

#include <QUrl>

namespace zlv {

const QStringList& navigationCommands() {
    static const QStringList names = {
        cmd::addressBook, cmd::pickUp,    cmd::query,          cmd::staffAttendance, cmd::staff,
        cmd::weeklyMenu,  cmd::settings,  cmd::studentRecords, cmd::studentFees,     cmd::logistics,
        cmd::help,        cmd::classList, cmd::notices,        cmd::relogon,         cmd::accounts,
        cmd::about,       cmd::comments};
    return names;
}

QStringList commandsInAddress(const QString& address) {
    QStringList found;
    for (const QString& name : navigationCommands())
        if (address.contains(name, Qt::CaseSensitive))
            found << name;
    return found;
}

LinkKind linkKind(const QUrl& address) {
    if (!commandsInAddress(address.toString()).isEmpty())
        return LinkKind::Commands;
    static const QStringList external = {QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("mailto"), QStringLiteral("ftp")};
    // Only the listed schemes leave the program. Anything else, such as a file address or one
    // without a scheme, is shown as a local page.
    return external.contains(address.scheme(), Qt::CaseInsensitive) ? LinkKind::External
                                                                    : LinkKind::Local;
}

} // namespace zlv
