#include "studentscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "fees/feerules.h"
#include "store/datamodule.h"
#include "studentrules.h"
#include "studentwindow.h"

namespace zlv {

void registerStudentsCommands(CommandTable& commands, AppContext& context) {
    StudentRules::install(context.dm, context.services.messages);
    FeeRules::install(context.dm, context.services.messages);
    // the main window sets the view flags before it runs these
    auto open = [&context](QWidget* owner) {
        StudentWindow window(context, owner);
        context.services.modals.exec(window);
    };
    for (const QString& name : {cmd::studentRecords, cmd::studentFees, cmd::studentTracking})
        commands.add(name, open);
}

} // namespace zlv
