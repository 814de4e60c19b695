#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// Attaches the student and fee rules to the data module and registers the main window's
// commands that open the student window (records, fees and tracking views).
void registerStudentsCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
