#include "querycommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "querywindow.h"

namespace zlv {

RecordWindowOpeners recordWindowOpeners(const CommandTable& commands) {
    // the record windows are whatever the table runs on a row under their own commands; nothing
    // opens before they are registered
    const auto opener = [&commands](const QString& name) {
        return
            [&commands, name](QWidget* owner, qint64 row) { commands.runOnRow(name, owner, row); };
    };
    return {opener(cmd::studentRecords), opener(cmd::staff)};
}

void registerQueryCommands(CommandTable& commands, AppContext& context) {
    const RecordWindowOpeners openers = recordWindowOpeners(commands);
    commands.add(cmd::query, [&context, openers](QWidget* owner) {
        QueryWindow window(context, openers, owner);
        context.services.modals.exec(window);
    });
}

} // namespace zlv
