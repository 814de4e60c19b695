#pragma once

class QWidget;

namespace zlv {

struct AppContext;
class CommandTable;

// The application shell's own commands: settings, user accounts, about, help, a new login
// and the backup command.
void registerShellCommands(CommandTable& commands, AppContext& context);

// "备份数据": asks first, then copies the database to the backup file of this moment and says
// how it went.
void runBackupCommand(AppContext& context, QWidget* owner);

// "重新登录": a new login window beside the main window; a successful login shows the main
// window, giving up ends the program.
void openLoginWindow(AppContext& context, QWidget* mainWindow);

} // namespace zlv
