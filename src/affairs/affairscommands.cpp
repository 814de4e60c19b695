/*
 * Registers the commands that open the daily-affairs windows. Nothing is built at registration:
 * each table entry holds an action that creates its window and runs it modally when called.
 */
#include "affairscommands.h"

#include "addressbookwindow.h"
#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "maildialog.h"
#include "noticeswindow.h"
#include "webdialog.h"
#include "weeklymenudialog.h"

namespace zlv {
namespace {

// Every window here is created for one modal showing and gone afterwards.
template <typename Window> CommandTable::Action modalWindow(AppContext& context) {
    // The action keeps a reference, so the context must outlive the command table. The window is a
    // local, destroyed once exec returns.
    return [&context](QWidget* owner) {
        Window window(context, owner);
        context.services.modals.exec(window);
    };
}

} // namespace

void registerAffairsCommands(CommandTable& commands, AppContext& context) {
    commands.add(cmd::notices, modalWindow<NoticesWindow>(context));
    commands.add(cmd::weeklyMenu, modalWindow<WeeklyMenuDialog>(context));
    commands.add(cmd::addressBook, modalWindow<AddressBookWindow>(context));
    commands.add(cmd::mail, modalWindow<MailDialog>(context));
    commands.add(cmd::internet, modalWindow<WebDialog>(context));
}

} // namespace zlv
