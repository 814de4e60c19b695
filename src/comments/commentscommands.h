#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// Registers the main window's command that opens the teacher comments editor.
void registerCommentsCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
