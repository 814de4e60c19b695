#pragma once

#include "app/appcontext.h"
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/temphome.h"

#include <memory>

namespace zlv::test {

// A started data module on a temporary program folder (administrator "admin"/"secret", id 0),
// with scripted services and a session.
struct ShellFixture {
    ShellFixture();

    // Adds an account straight to the table; its password is stored as its digest.
    void addAccount(int id, const QString& loginName, const QString& password, bool isAdmin);
    // Rows of [user] as the database holds them.
    int accountCount();
    QString setting(const QString& section, const QString& key);

    TempHome home;
    FakeServices fakes;
    std::unique_ptr<DataModule> dm;
    Session session;
    AppContext context;
};

} // namespace zlv::test
