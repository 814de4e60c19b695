#include "staffcommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "staffrules.h"
#include "staffwindow.h"

namespace zlv {

void registerStaffCommands(CommandTable& commands, AppContext& context) {
    StaffRules::install(context.dm, context.services.messages);
    commands.add(cmd::staff, [&context](QWidget* owner) {
        StaffWindow window(context, owner);
        context.services.modals.exec(window);
    });
}

} // namespace zlv
