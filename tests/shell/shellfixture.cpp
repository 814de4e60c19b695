/*
 * Builds a started data module on a temporary folder for the shell tests and gives them short ways
 * to add accounts and read settings.
 */
#include "shellfixture.h"

#include "shell/accountrules.h"
#include "shell/startup.h"
#include "store/passworddigest.h"
#include "support/sqlrows.h"

namespace zlv::test {

namespace {

// Called from the constructor's initializer list, because context needs a started module while it
// is being built. home, fakes and dm are declared before context, so they already exist by then.
DataModule& startedDataModule(std::unique_ptr<DataModule>& dm, const TempHome& home,
                              Services services) {
    dm = std::make_unique<DataModule>(home.folder());
    startDataModule(*dm, services);
    return *dm;
}

} // namespace

ShellFixture::ShellFixture()
    : context{startedDataModule(dm, home, fakes.services()), fakes.services(), session} {
    AccountStoreRule::attach(*dm);
}

void ShellFixture::addAccount(int id, const QString& loginName, const QString& password,
                              bool isAdmin) {
    execOrFail(dm->database(),
               QStringLiteral("insert into [user] (id, username, realname, password, isadmin) "
                              "values (?, ?, ?, ?, ?)"),
               {id, loginName, loginName, passwordDigest(password), isAdmin});
    // The row was inserted by SQL, past the dataset, so the loaded accounts would lack it without
    // this.
    if (!dm->accounts.users->refresh())
        qFatal("cannot reload the accounts: %s", qPrintable(dm->accounts.users->lastError()));
}

int ShellFixture::accountCount() {
    return dm->database().exec(QStringLiteral("select id from [user]")).rows.size();
}

QString ShellFixture::setting(const QString& section, const QString& key) {
    return dm->settings().readString(section, key, QStringLiteral("<missing>"));
}

} // namespace zlv::test
