#pragma once

#include "services.h"

namespace zlv {

class DataModule;

// What the login decided: set by every successful login, read by windows when they are created.
// What a window is opened for (a view, a row) is given to that window, not kept here.
struct Session {
    bool isAdmin = false;
};

// What every window is given when it is created: the data module, the services and the session.
struct AppContext {
    DataModule& dm;
    Services services;
    Session& session;
};

} // namespace zlv
