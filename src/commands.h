#pragma once

namespace zlv {

class CommandTable;
class DataModule;
class MessageService;
struct AppContext;

// Attaches every subsystem's record rules to dm's datasets, once, before any window opens: the
// rules hold whichever window (or none) changes the records. Windows find them on dm.
void attachRules(DataModule& dm, MessageService& messages);

// Fills the main window's command table with the windows each subsystem offers.
void registerCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
