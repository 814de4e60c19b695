/*
 * Decides whether the program may close, and whether a backup is written first, from a stored
 * setting or, failing that, from the user's answer.
 */
#include "closehandling.h"

#include "backup.h"
#include "services.h"
#include "store/tdm.h"

namespace zlv {

CloseOption closeOption(const QString& value) {
    if (value == QLatin1String("backup"))
        return CloseOption::Backup;
    if (value == QLatin1String("exit"))
        return CloseOption::Exit;
    // Any other value, including the "none" read when nothing is set, means the user is asked.
    return CloseOption::Ask;
}

CloseOption closeOption(const Tdm& dm) {
    return closeOption(dm.settings().readString(QStringLiteral("onclose"), QStringLiteral("option"),
                                                QStringLiteral("none")));
}

bool silentBackup(const Tdm& dm, const TimeSource& time) {
    return writeBackup(dm.databaseFileName(), backupFileName(dm.programFolder(), time.now()));
}

// True means the program may exit; only the Cancel answer gives false. The ask callback runs only
// when the setting does not already decide.
bool runCloseHandling(const Tdm& dm, const TimeSource& time,
                      const std::function<ExitChoice()>& ask) {
    switch (closeOption(dm)) {
    case CloseOption::Backup:
        silentBackup(dm, time);
        return true;
    case CloseOption::Exit:
        return true;
    case CloseOption::Ask:
        break;
    }
    switch (ask()) {
    case ExitChoice::BackupAndExit:
        silentBackup(dm, time);
        return true;
    case ExitChoice::Exit:
        return true;
    case ExitChoice::Cancel:
        break;
    }
    return false;
}

} // namespace zlv
