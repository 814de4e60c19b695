#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// Attaches the daily-affairs record rules and registers the main window's commands that open
// the notices, the weekly menu, the address book and the mail and web dialogs.
void registerAffairsCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
