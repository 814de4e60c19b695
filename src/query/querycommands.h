#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// Registers "mg_find", the query window, whose double-clicks open the student window and the
// staff window.
void registerQueryCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
