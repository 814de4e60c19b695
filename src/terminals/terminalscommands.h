#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// The main window's commands that open the pick-up window and the staff attendance window.
void registerTerminalsCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
