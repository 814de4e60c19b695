#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// Fills the main window's command table with the windows each subsystem offers.
void registerCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
