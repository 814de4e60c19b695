#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// The main window's commands that open the category list editors.
void registerListsCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
