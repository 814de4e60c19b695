/*
 * Binds the staff command to a modal staff window, opened either plain or on a given record.
 */
#include "staffcommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "staffwindow.h"

#include <optional>

namespace zlv {

void registerStaffCommands(CommandTable& commands, AppContext& context) {
    // The context is held by reference and must outlive the registered commands. The window lives
    // on the stack, for the length of one modal run.
    const auto open = [&context](QWidget* owner, std::optional<qint64> row) {
        StaffWindow window(context, owner);
        if (row)
            window.showRecordWhenShown(*row);
        context.services.modals.exec(window);
    };
    commands.add(cmd::staff, [open](QWidget* owner) { open(owner, std::nullopt); });
    // the query centre shows a picked staff member's record
    commands.addOnRow(cmd::staff, [open](QWidget* owner, qint64 row) { open(owner, row); });
}

} // namespace zlv
