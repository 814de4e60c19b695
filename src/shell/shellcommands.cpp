/*
 * Fills the command table with the shell's commands and carries out backup, restore and the new
 * login. Each entry is a small function that gets the owner window and works on the shared
 * AppContext. Settings, accounts and about run as modal windows that are destroyed after use,
 * while the login window of openLoginWindow() is modeless and deletes itself. Restore ends with a
 * modal login, because the session's rights came from the replaced data.
 */
#include "shellcommands.h"

#include "aboutdialog.h"
#include "accountswindow.h"
#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "backup.h"
#include "desktop.h"
#include "logindialog.h"
#include "restore.h"
#include "restoredialog.h"
#include "settingsdialog.h"
#include "store/datamodule.h"
#include "store/sqldialect.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

namespace zlv {
namespace {

// A window created for one modal showing and gone afterwards.
template <typename Window, typename... Args>
void runModal(AppContext& context, QWidget* owner, Args&&... args) {
    // The owner goes last, so a Window's constructor must take its parent as the final argument.
    // The QPointer turns null if the window is destroyed while exec() runs, for instance together
    // with its owner, and the delete then does nothing.
    QPointer<Window> window = new Window(std::forward<Args>(args)..., owner);
    context.services.modals.exec(*window);
    delete window.data();
}

} // namespace

// The commands keep a reference to context, so it has to outlive the table.
void registerShellCommands(CommandTable& commands, AppContext& context) {
    commands.add(cmd::settings,
                 [&context](QWidget* owner) { runModal<SettingsDialog>(context, owner, context); });
    commands.add(cmd::accounts,
                 [&context](QWidget* owner) { runModal<AccountsWindow>(context, owner, context); });
    commands.add(cmd::about, [&context](QWidget* owner) {
        runModal<AboutDialog>(context, owner, context.services);
    });
    commands.add(cmd::help, [&context](QWidget* owner) {
        openOnDesktop(context.services, owner,
                      QUrl::fromLocalFile(helpFile(context.dm.programFolder())));
    });
    commands.add(cmd::relogon, [&context](QWidget* owner) {
        openLoginWindow(context, owner, [] { QCoreApplication::quit(); });
    });
    commands.add(cmd::backup, [&context](QWidget* owner) { runBackupCommand(context, owner); });
    commands.add(cmd::restore, [&context](QWidget* owner) { runRestoreCommand(context, owner); });
}

void runBackupCommand(AppContext& context, QWidget* owner) {
    // Taken before the question, so the name carries the moment the command was chosen, not the
    // moment of the answer.
    const QString target = backupFileName(context.dm.programFolder(), context.services.time.now());
    MessageService& messages = context.services.messages;
    const QString caption = QStringLiteral("提示信息");
    if (!messages.askYesNo(owner, QStringLiteral("用户你好：\r\r您确定要备份当前数据库吗！？  "),
                           caption, QMessageBox::Information))
        return;
    QString error;
    if (writeLoggedBackup(context.dm.database(), target, &error))
        messages.info(owner, QStringLiteral("备份数据到 ") + target + QStringLiteral(" 成功"),
                      caption);
    else
        messages.warning(owner,
                         QStringLiteral("备份数据到 ") + target + QStringLiteral(" 失败：") + error,
                         caption);
}

void runRestoreCommand(AppContext& context, QWidget* owner) {
    // the menus hide the command from other users; the right is checked here all the same
    if (!context.session.isAdmin) {
        context.services.messages.warning(
            owner, QStringLiteral("用户你好：\r\r只有系统管理员才能恢复数据！"),
            QStringLiteral("提示信息"));
        return;
    }
    // a server database is put back from a backup by hand, into an empty database (README):
    // replacing what every seat works on is no command for one seat
    if (!context.dm.databaseTarget().dialect().restoresInPlace()) {
        context.services.messages.info(
            owner,
            QStringLiteral("用户你好：\r\r服务器数据库不能在这里恢复。请用 zlv --copy-database "
                           "把备份复制到一个空的服务器数据库中，详见说明文件。"),
            QStringLiteral("提示信息"));
        return;
    }
    // the database file's backups
    SqliteBackupStore store(context.dm, context.services.time);
    QPointer<RestoreDialog> window = new RestoreDialog(context, store, owner);
    const bool restored = context.services.modals.exec(*window) == QDialog::Accepted;
    // The result is already saved, and the window goes before the store it was given.
    delete window.data();
    if (!restored)
        return;
    // The accounts and their rights are now those of the backup: nobody keeps the old ones.
    context.session.isAdmin = false;
    LoginDialog login(context, owner);
    // connect() needs a receiver, and without an owner there is no window to show.
    if (owner)
        QObject::connect(&login, &LoginDialog::showMainWindow, owner, &QWidget::show);
    // A login that is not ready is not shown at all; like a cancelled one, it ends the program.
    if (!login.isReady() || context.services.modals.exec(login) != QDialog::Accepted)
        QCoreApplication::quit();
}

void openLoginWindow(AppContext& context, QWidget* mainWindow,
                     const std::function<void()>& endProgram) {
    // On the heap, because show() below returns at once and the window must live on after this
    // function.
    auto* login = new LoginDialog(context, mainWindow);
    if (!login->isReady()) {
        delete login;
        endProgram();
        return;
    }
    QObject::connect(login, &LoginDialog::showMainWindow, mainWindow, &QWidget::show);
    QObject::connect(login, &QDialog::accepted, login, &QObject::deleteLater);
    // endProgram is copied into the lambda, since the caller's object may be gone when the user
    // gives up. deleteLater() waits until the dialog has finished emitting its signal.
    QObject::connect(login, &QDialog::rejected, login, [login, endProgram] {
        login->deleteLater();
        endProgram();
    });
    login->setModal(false);
    login->show();
}

} // namespace zlv
