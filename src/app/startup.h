#pragma once

#include "services.h"

namespace zlv {

class Tdm;

// The data module's start-up: creates the default database on first start (the first
// administrator typed by the user), opens the connection and the shared datasets.
// Returns false when the database could not be opened (M1 shown) or the user declined to create
// one.
bool startDataModule(Tdm& dm, Services& services);

} // namespace zlv
