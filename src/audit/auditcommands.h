#pragma once

namespace zlv {

struct AppContext;
class CommandTable;

// "操作记录", for administrators only.
void registerAuditCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
