/*
 * Binds the comments command to a handler that builds the editor on the stack and runs it modally;
 * the captured context must outlive the command table.
 */
#include "commentscommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "commentseditor.h"

namespace zlv {

void registerCommentsCommands(CommandTable& commands, AppContext& context) {
    commands.add(cmd::comments, [&context](QWidget* owner) {
        CommentsEditor editor(context, owner);
        context.services.modals.exec(editor);
    });
}

} // namespace zlv
