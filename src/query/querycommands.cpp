#include "querycommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "querywindow.h"
#include "students/studentwindow.h"

namespace zlv {

void registerQueryCommands(CommandTable& commands, AppContext& context) {
    RecordWindowOpeners openers;
    openers.student = [&context](QWidget* owner) {
        StudentWindow window(context, owner);
        context.services.modals.exec(window);
    };
    // the staff window is whatever the table runs under its own command
    openers.staff = [&commands](QWidget* owner) {
        commands.run(cmd::staff, owner); // nothing opens before that window is registered
    };
    commands.add(cmd::query, [&context, openers](QWidget* owner) {
        QueryWindow window(context, openers, owner);
        context.services.modals.exec(window);
    });
}

} // namespace zlv
