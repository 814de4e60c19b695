#pragma once

namespace zlv {

class CommandTable;
struct AppContext;
struct RecordWindowOpeners;

// The query window's way to the student and staff windows: the commands those windows are
// registered under, run on the picked row.
RecordWindowOpeners recordWindowOpeners(const CommandTable& commands);

// Registers "mg_find", the query window, whose double-clicks open the student window and the
// staff window.
void registerQueryCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
