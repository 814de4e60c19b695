#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// Attaches the purchase and repair rules to the data module and opens the logistics window on
// its purchases page (mg_hq) or its repairs page (mg_repair).
void registerLogisticsCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
