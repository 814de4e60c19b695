#pragma once

namespace zlv {

struct AppContext;
class CommandTable;

// Attaches the staff rules and registers `mg_teacher`, which opens the staff window.
void registerStaffCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
