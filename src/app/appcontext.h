#pragma once

#include "services.h"

#include <QtGlobal>
#include <optional>

namespace zlv {

class DataModule;

// Which view the student window opens in. The flags live in the session rather than in the
// main window so that the student window and the query centre read and clear them without
// knowing the main window. The main window sets them before it runs the student commands and
// clears both whenever it is shown; the student window clears both when it closes; the query
// centre sets `records` before it opens the student window.
struct StudentView {
    bool records = false;  // records view (otherwise tracking or fees)
    bool tracking = false; // tracking view, unless `records` is set

    void clear() { records = tracking = false; }
};

// What the login decided: set by every successful login, read by windows when they are created.
struct Session {
    bool isAdmin = false;
    StudentView studentView;
    // The rows last double-clicked in the query centre, while it is open: the student and staff
    // windows move to them when shown (row identities of the shared datasets).
    std::optional<qint64> pickedStudent;
    std::optional<qint64> pickedStaff;
};

// What every window is given when it is created: the data module, the services and the session.
struct AppContext {
    DataModule& dm;
    Services services;
    Session& session;
};

} // namespace zlv
