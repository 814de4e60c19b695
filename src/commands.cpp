/*
 * Names the subsystems in one place, so that the rest of the program can start them without
 * knowing them singly. Record rules are attached to the data module's datasets, while commands are
 * entered in the table with the context they work on. The two steps are separate because rules
 * need no windows.
 */
#include "commands.h"

#include "affairs/affairscommands.h"
#include "affairs/affairsrules.h"
#include "app/appcontext.h"
#include "app/commandtable.h"
#include "audit/auditcommands.h"
#include "comments/commentscommands.h"
#include "fees/feerules.h"
#include "lists/listscommands.h"
#include "logistics/logisticscommands.h"
#include "logistics/logisticsrules.h"
#include "query/querycommands.h"
#include "shell/accountrules.h"
#include "shell/shellcommands.h"
#include "staff/staffcommands.h"
#include "staff/staffrules.h"
#include "store/datamodule.h"
#include "students/studentrules.h"
#include "students/studentscommands.h"
#include "terminals/terminalscommands.h"
#include "today/todaycommands.h"

namespace zlv {

// Most rules also receive the message service; the account rule is given the data module alone.
void attachRules(DataModule& dm, MessageService& messages) {
    // each subsystem with record rules adds one line here
    AccountStoreRule::attach(dm);
    StudentRules::attach(dm, messages);
    FeeRules::attach(dm, messages);
    StaffRules::attach(dm, messages);
    LogisticsRules::attach(dm, messages);
    AffairsRules::attach(dm, messages);
}

// context is handed on by reference, and the shell and audit handlers keep that reference, so it
// must live as long as their commands can be run.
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
    registerAuditCommands(commands, context);
}

} // namespace zlv
