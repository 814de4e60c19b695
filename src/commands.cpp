#include "commands.h"

#include "affairs/affairscommands.h"
#include "app/appcontext.h"
#include "app/commandtable.h"
#include "comments/commentscommands.h"
#include "lists/listscommands.h"
#include "logistics/logisticscommands.h"
#include "query/querycommands.h"
#include "shell/shellcommands.h"
#include "staff/staffcommands.h"
#include "students/studentscommands.h"
#include "terminals/terminalscommands.h"
#include "today/todaycommands.h"

namespace zlv {

void registerCommands(CommandTable& commands, AppContext& context) {
    // each subsystem adds one line here: registerXxxCommands(commands, context);
    registerShellCommands(commands, context);
    registerListsCommands(commands, context);
    registerStudentsCommands(commands, context);
    registerStaffCommands(commands, context);
    registerCommentsCommands(commands, context);
    registerTerminalsCommands(commands, context);
    registerLogisticsCommands(commands, context);
    registerQueryCommands(commands, context);
    registerAffairsCommands(commands, context);
    registerTodayCommands(commands, context);
}

} // namespace zlv
