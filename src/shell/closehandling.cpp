/*
 * Turns the stored close setting into a decision whether the program ends. The setting is looked
 * up at each close and mapped to an option; only the asking option calls `ask`, and both ways to a
 * backup meet in one lambda, so a failed copy is treated alike.
 */
#include "closehandling.h"

#include "app/services.h"
#include "backup.h"
#include "store/datamodule.h"

namespace zlv {

CloseOption closeOption(const QString& value) {
    if (value == QLatin1String("backup"))
        return CloseOption::Backup;
    if (value == QLatin1String("exit"))
        return CloseOption::Exit;
    return CloseOption::Ask;
}

CloseOption closeOption(const DataModule& dm) {
    return closeOption(dm.settings().readString(QStringLiteral("onclose"), QStringLiteral("option"),
                                                QStringLiteral("none")));
}

bool silentBackup(DataModule& dm, const TimeSource& time, QString* error) {
    return writeLoggedBackup(dm.database(), backupFileName(dm.programFolder(), time.now()), error);
}

bool runCloseHandling(DataModule& dm, const TimeSource& time,
                      const std::function<ExitChoice()>& ask,
                      const std::function<bool(const QString& error)>& endWithoutBackup) {
    // `endWithoutBackup` runs only when the backup fails: a successful copy gives true at once,
    // otherwise the callback's answer decides, with the reason just filled in.
    const auto backupThenEnd = [&] {
        QString error;
        return silentBackup(dm, time, &error) || endWithoutBackup(error);
    };
    switch (closeOption(dm)) {
    case CloseOption::Backup:
        return backupThenEnd();
    case CloseOption::Exit:
        return true;
    case CloseOption::Ask:
        break;
    }
    switch (ask()) {
    case ExitChoice::BackupAndExit:
        return backupThenEnd();
    case ExitChoice::Exit:
        return true;
    case ExitChoice::Cancel:
        break;
    }
    return false;
}

} // namespace zlv
