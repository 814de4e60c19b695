#pragma once

#include "services.h"

namespace zlv {

class Tdm;

// What the login decided: set by every successful login, read by windows when they are created.
struct Session {
    bool isAdmin = false;
};

// What every window is given when it is created: the data module, the services and the session.
struct AppContext {
    Tdm& dm;
    Services services;
    Session& session;
};

} // namespace zlv
