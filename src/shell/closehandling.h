#pragma once

#include <QString>
#include <functional>

namespace zlv {

class DataModule;
class TimeSource;

// What closing the main window does, from `option` of section `onclose`. The values are
// compared exactly: "BACKUP" is not "backup" and asks like every other value.
enum class CloseOption { Backup, Exit, Ask };
CloseOption closeOption(const QString& value);
CloseOption closeOption(const DataModule& dm);

// The three answers of the exit choice window.
enum class ExitChoice { BackupAndExit, Exit, Cancel };

// The backup taken on the way out: the database file named by the settings now, to the backup
// file of this moment. False with the reason in *error when no copy was made.
[[nodiscard]] bool silentBackup(DataModule& dm, const TimeSource& time, QString* error = nullptr);

// The close handling of the main window: backs up and ends, ends, or asks (the exit choice
// window behind `ask`). When the backup fails, `endWithoutBackup` is told why and decides
// whether the program ends all the same. True when the program ends; false keeps the main
// window open.
bool runCloseHandling(DataModule& dm, const TimeSource& time,
                      const std::function<ExitChoice()>& ask,
                      const std::function<bool(const QString& error)>& endWithoutBackup);

} // namespace zlv
