/*
 * Gives the tests of the application shell a started data module in a temporary home, with short
 * ways to add and count accounts and to read settings. The module is created and started while the
 * context is being initialised, so home, fakes and dm must be declared before context in the
 * class.
 */
#include "shellfixture.h"

#include "app/startup.h"
#include "store/passworddigest.h"

namespace zlv::test {

namespace {

// Creates, starts and returns the module in one expression, because the context's initialiser
// needs a reference to a module that is already running. The reference holds until dm is reset or
// replaced.
Tdm& startedDataModule(std::unique_ptr<Tdm>& dm, const TempHome& home, Services services) {
    dm = std::make_unique<Tdm>(home.folder());
    startDataModule(*dm, services);
    return *dm;
}

} // namespace

ShellFixture::ShellFixture()
    : context{startedDataModule(dm, home, fakes.services()), fakes.services(), session} {}

void ShellFixture::addAccount(int id, const QString& loginName, const QString& password,
                              bool isAdmin) {
    // "user" is a reserved word in SQL, hence the brackets. The login name also serves as the real
    // name.
    dm->adodb.exec(QStringLiteral("insert into [user] (id, username, realname, password, isadmin) "
                                  "values (?, ?, ?, ?, ?)"),
                   {id, loginName, loginName, PasswordDigest(password), isAdmin});
    // The row was inserted past the dataset, which has to read again to see it.
    dm->AQuser->refresh();
}

int ShellFixture::accountCount() {
    return dm->adodb.exec(QStringLiteral("select id from [user]")).rows.size();
}

QString ShellFixture::setting(const QString& section, const QString& key) {
    // The default tells a key that is absent from one stored with an empty value.
    return dm->settings().readString(section, key, QStringLiteral("<missing>"));
}

} // namespace zlv::test
