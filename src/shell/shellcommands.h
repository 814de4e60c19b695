#pragma once

#include <functional>

class QWidget;

namespace zlv {

struct AppContext;
class CommandTable;

// The application shell's own commands: settings, user accounts, about, help, a new login,
// the backup command and the restore command.
void registerShellCommands(CommandTable& commands, AppContext& context);

// "备份数据": asks first, then copies the database to the backup file of this moment and says
// how it went.
void runBackupCommand(AppContext& context, QWidget* owner);

// "恢复数据", for administrators only: the restore window on the database's backups; after a
// restore every user logs in again on the restored accounts, and giving up ends the program.
void runRestoreCommand(AppContext& context, QWidget* owner);

// "重新登录": a new login window beside the main window; a successful login shows the main
// window on the new connection. Giving up ("取消", a third failure) or a connection that cannot
// be opened again calls `endProgram`, which ends the program without the close handling.
void openLoginWindow(AppContext& context, QWidget* mainWindow,
                     const std::function<void()>& endProgram);

} // namespace zlv
