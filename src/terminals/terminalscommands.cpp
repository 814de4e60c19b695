/*
 * Registers two commands that each build a terminal window on the stack, let the command table
 * extend it and run it modally, so it is destroyed once its loop ends.
 */
#include "terminalscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "terminalwindow.h"

namespace zlv {

void registerTerminalsCommands(CommandTable& commands, AppContext& context) {
    const auto opener = [&context, &commands](const QString& command,
                                              TerminalWindowKind (*kind)()) {
        // The command and kind are captured by value because opener's parameters are gone when
        // this handler runs.
        return [&context, &commands, command, kind](QWidget* owner) {
            TerminalWindow window(context, kind(), owner);
            commands.extend(command, window);
            context.services.modals.exec(window);
        };
    };
    commands.add(cmd::pickUp, opener(cmd::pickUp, &TerminalWindowKind::pickUp));
    commands.add(cmd::staffAttendance,
                 opener(cmd::staffAttendance, &TerminalWindowKind::attendance));
}

} // namespace zlv
