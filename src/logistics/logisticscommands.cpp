/*
 * Opens the logistics window modally, on the page that belongs to the command.
 */
#include "logisticscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "logisticswindow.h"

namespace zlv {

void registerLogisticsCommands(CommandTable& commands, AppContext& context) {
    const auto opener = [&context](LogisticsLog opening) {
        return [&context, opening](QWidget* owner) {
            // The window lives on the stack, so each command starts with a new one; context must
            // outlive the handlers.
            LogisticsWindow window(context, opening, owner);
            context.services.modals.exec(window);
        };
    };
    commands.add(cmd::logistics, opener(LogisticsLog::Purchases));
    commands.add(cmd::repairs, opener(LogisticsLog::Repairs));
}

} // namespace zlv
