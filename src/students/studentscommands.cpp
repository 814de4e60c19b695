/*
 * Links command names to the student window. Both kinds of registration end in one shared lambda
 * that builds the window in the requested view, optionally names a record for it to show, and runs
 * it modally.
 */
#include "studentscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "store/datamodule.h"
#include "studentwindow.h"

#include <optional>
#include <utility>

namespace zlv {

void registerStudentsCommands(CommandTable& commands, AppContext& context) {
    // Each registered command keeps a copy of this lambda, which refers to context, so context
    // must outlive the commands.
    const auto open = [&context](StudentWindowView view, QWidget* owner,
                                 std::optional<qint64> row) {
        StudentWindow window(context, view, owner);
        if (row)
            window.showRecordWhenShown(*row);
        context.services.modals.exec(window);
    };
    const std::pair<QString, StudentWindowView> views[] = {
        {cmd::studentRecords, StudentWindowView::Records},
        {cmd::studentFees, StudentWindowView::Fees},
        {cmd::studentTracking, StudentWindowView::Tracking}};
    for (const auto& [name, view] : views)
        commands.add(name, [open, view](QWidget* owner) { open(view, owner, std::nullopt); });
    // the query centre shows a picked student's records
    commands.addOnRow(cmd::studentRecords, [open](QWidget* owner, qint64 row) {
        open(StudentWindowView::Records, owner, row);
    });
}

} // namespace zlv
