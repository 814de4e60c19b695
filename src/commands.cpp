#include "commands.h"

#include "app/appcontext.h"
#include "app/commandtable.h"

namespace zlv {

void registerCommands(CommandTable& commands, AppContext& context)
{
    // each subsystem adds one line here: registerXxxCommands(commands, context);
    Q_UNUSED(commands);
    Q_UNUSED(context);
}

} // namespace zlv
