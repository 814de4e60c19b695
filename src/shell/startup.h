#pragma once

#include "app/services.h"

namespace zlv {

class DataModule;

// False, after showing why, when the settings file is too large to be one: the program then
// does not start rather than run on defaults and overwrite nothing it was told.
bool settingsUsable(const DataModule& dm, Services& services);

// The data module's start-up: creates the default database on first start (the first
// administrator typed by the user), converts an older program's database file when the user
// agrees (in a child process: `conversionProgram`, this program's executable), opens the
// connection and the shared datasets.
// Returns false when the database could not be opened (the damaged-file message shown) or the user
// declined to create or convert one.
bool startDataModule(DataModule& dm, Services& services, const QString& conversionProgram = {});

} // namespace zlv
