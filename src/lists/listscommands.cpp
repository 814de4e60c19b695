/*
 * Binds each list command to a modal editor for its category list, created when the command runs.
 */
#include "listscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "categorylisteditor.h"

namespace zlv {

void registerListsCommands(CommandTable& commands, AppContext& context) {
    // The handlers copy the list but refer to the context, which therefore has to outlive the
    // command table.
    const auto opens = [&context](CategoryList list) {
        return [&context, list](QWidget* owner) { execCategoryListEditor(context, list, owner); };
    };
    commands.add(cmd::classList, opens(CategoryList::Classes));
    commands.add(cmd::classDutyList, opens(CategoryList::ClassDuties));
    commands.add(cmd::staffDutyList, opens(CategoryList::StaffDuties));
    commands.add(cmd::nationList, opens(CategoryList::Nations));
}

} // namespace zlv
