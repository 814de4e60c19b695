#pragma once

#include "app/services.h"

namespace zlv {

class DataModule;

// The data module's start-up: creates the default database on first start (the first
// administrator typed by the user), opens the connection and the shared datasets.
// Returns false when the database could not be opened (the damaged-file message shown) or the user
// declined to create one.
bool startDataModule(DataModule& dm, Services& services);

} // namespace zlv
