/*
 * Connects the program's general commands with the windows and actions behind them. Settings,
 * accounts and the about window run through runModal(), which creates a window for one showing and
 * removes it again. The backup asks, writes and reports in one pass. The login window is
 * different: it is shown without blocking, and its signals decide whether the main window appears
 * or the program ends.
 */
#include "shellcommands.h"

#include "appcontext.h"
#include "backup.h"
#include "commandnames.h"
#include "commandtable.h"
#include "desktop.h"
#include "store/tdm.h"
#include "tlogofrm.h"
#include "tsetform.h"
#include "tsplashfrm.h"
#include "tuserfrm.h"

#include <QCoreApplication>
#include <QPointer>

namespace zlv {
namespace {

// A window created for one modal showing and gone afterwards.
template <typename Window, typename... Args>
void runModal(AppContext& context, QWidget* owner, Args&&... args) {
    // The window is a child of owner, so it may be deleted with owner while exec() runs. The
    // QPointer then becomes null and the delete below does nothing, where a plain pointer would be
    // deleted twice.
    QPointer<Window> window = new Window(std::forward<Args>(args)..., owner);
    context.services.modals.exec(*window);
    delete window.data();
}

} // namespace

// The handlers keep context by reference, so it must outlive every use of the command table.
void registerShellCommands(CommandTable& commands, AppContext& context) {
    commands.add(cmd::settings,
                 [&context](QWidget* owner) { runModal<TsetForm>(context, owner, context); });
    commands.add(cmd::accounts,
                 [&context](QWidget* owner) { runModal<Tuserfrm>(context, owner, context); });
    commands.add(cmd::about, [&context](QWidget* owner) { runModal<Tsplashfrm>(context, owner); });
    commands.add(cmd::help, [&context](QWidget*) { openHelp(context.dm.programFolder()); });
    commands.add(cmd::relogon, [&context](QWidget* owner) { openLoginWindow(context, owner); });
    commands.add(cmd::backup, [&context](QWidget* owner) { runBackupCommand(context, owner); });
}

void runBackupCommand(AppContext& context, QWidget* owner) {
    const QString database = context.dm.databaseFileName();
    // The name is made from the time before the question, so a long wait at the box does not
    // change it.
    const QString target = backupFileName(context.dm.programFolder(), context.services.time.now());
    MessageService& messages = context.services.messages;
    const QString caption = QStringLiteral("提示信息");
    if (!messages.askYesNo(owner, QStringLiteral("用户你好：\r\r您确定要备份当前数据库吗！？  "),
                           caption, QMessageBox::Information))
        return;
    QString error;
    if (writeBackup(database, target, &error))
        messages.info(owner, QStringLiteral("备份数据到 ") + target + QStringLiteral(" 成功"),
                      caption);
    else
        messages.warning(owner,
                         QStringLiteral("备份数据到 ") + target + QStringLiteral(" 失败：") + error,
                         caption);
}

void openLoginWindow(AppContext& context, QWidget* mainWindow) {
    auto* login = new Tlogofrm(context, mainWindow);
    if (!login->isReady()) {
        QCoreApplication::quit();
        return;
    }
    QObject::connect(login, &Tlogofrm::showMainWindow, mainWindow, &QWidget::show);
    // The login window outlives this function, so it deletes itself once accepted; deleteLater()
    // waits until its signal handlers have returned.
    QObject::connect(login, &QDialog::accepted, login, &QObject::deleteLater);
    // Closing the login without logging on ends the program instead of leaving it running without
    // a logon.
    QObject::connect(login, &QDialog::rejected, qApp, &QCoreApplication::quit);
    login->setModal(false);
    login->show();
}

} // namespace zlv
