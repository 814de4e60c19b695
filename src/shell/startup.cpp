/*
 * Brings the database up at program start. startDataModule() keeps a fixed order: create a missing
 * default file, convert a Jet file, connect, then open the datasets; failure in one of the first
 * three steps ends it with false. settingsUsable() is a separate check of the settings file.
 */
#include "startup.h"

#include "firststartdialog.h"
#include "jet/jetconversion.h"
#include "olddatabase.h"
#include "store/database.h"
#include "store/datamodule.h"

#include <QDir>
#include <QFileInfo>

namespace zlv {
namespace {

// True only when no server is chosen and dbpath is empty, so startDataModule() does not create a
// file for a path the settings name.
bool usesDefaultDatabase(const DataModule& dm) {
    return !dm.databaseTarget().isServer() &&
           dm.settings().readString(QStringLiteral("user"), QStringLiteral("dbpath"), {}).isEmpty();
}

QString shownDatabase(const DataModule& dm) {
    const DatabaseTarget target = dm.databaseTarget();
    return target.isServer() ? target.describe() : QDir::toNativeSeparators(target.fileName);
}

// A new default database gets its first administrator from the user, never a built-in account.
bool createDefaultDatabase(const DataModule& dm, Services& services) {
    FirstStartDialog dialog;
    if (services.modals.exec(dialog) != QDialog::Accepted)
        return false;
    const QString file = dm.databaseFileName();
    // The folder may not exist yet on a first start.
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString error = Database::create(file, dialog.loginName(), dialog.password());
    if (!error.isEmpty()) {
        services.messages.error(nullptr, error);
        return false;
    }
    return true;
}

} // namespace

bool settingsUsable(const DataModule& dm, Services& services) {
    const IniFile settings = dm.settings();
    if (!settings.isTooLarge())
        return true;
    services.messages.error(nullptr, settings.tooLargeMessage());
    return false;
}

bool startDataModule(DataModule& dm, Services& services, const QString& conversionProgram) {
    if (usesDefaultDatabase(dm) && !QFileInfo::exists(dm.databaseFileName()) &&
        !createDefaultDatabase(dm, services))
        return false;
    // A server is not tested for a Jet file, and connecting is reached only after a needed
    // conversion returned true.
    if (!dm.databaseTarget().isServer() && isJetDatabaseFile(dm.databaseFileName()) &&
        !convertOlderDatabase(dm, services, conversionProgram))
        return false;
    if (!dm.connectDatabase()) {
        // the fixed text first, then which database and why, with the engine's own words last;
        // a server that does not answer is no damaged file
        const QString text =
            dm.databaseTarget().isServer()
                ? QStringLiteral("对不起，打开数据库出错，无法使用数据库服务器上的数据库！  "
                                 "\r\r服务器：%1\r原因：%2")
                : QStringLiteral("对不起，打开数据库出错，请检查数据库文件是否已被破坏！  "
                                 "\r\r文件：%1\r原因：%2");
        // Passing both values to one arg() call fills %1 and %2 in a single pass, so a percent
        // sign in the file name is not taken for a placeholder.
        services.messages.show({nullptr, text.arg(shownDatabase(dm), dm.lastError()),
                                QStringLiteral("提示信息"), QMessageBox::Warning, QMessageBox::Ok,
                                QMessageBox::Ok});
        return false;
    }
    Dataset* failed = nullptr;
    // A dataset that does not open is reported but does not stop the start, since the connection
    // itself stands.
    if (!openDatasets(dm, &failed))
        services.messages.error(nullptr, failed->lastError());
    return true;
}

} // namespace zlv
