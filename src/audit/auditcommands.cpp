#include "auditcommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "changelogwindow.h"

namespace zlv {

void registerAuditCommands(CommandTable& commands, AppContext& context) {
    commands.add(cmd::changeLog, [&context](QWidget* owner) {
        // the menus hide the command from other users; the right is checked here all the same
        if (!context.session.isAdmin) {
            context.services.messages.warning(
                owner, QStringLiteral("用户你好：\r\r只有系统管理员才能查看操作记录！"),
                QStringLiteral("提示信息"));
            return;
        }
        ChangeLogWindow window(context, owner);
        context.services.modals.exec(window);
    });
}

} // namespace zlv
