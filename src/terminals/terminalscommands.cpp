#include "terminalscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "terminalwindow.h"

namespace zlv {

void registerTerminalsCommands(CommandTable& commands, AppContext& context) {
    const auto opener = [&context](TerminalWindowKind (*kind)()) {
        return [&context, kind](QWidget* owner) {
            TerminalWindow window(context, kind(), owner);
            context.services.modals.exec(window);
        };
    };
    commands.add(cmd::pickUp, opener(&TerminalWindowKind::pickUp));
    commands.add(cmd::staffAttendance, opener(&TerminalWindowKind::attendance));
}

} // namespace zlv
