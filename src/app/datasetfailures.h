#pragma once

class QString;
class QWidget;

namespace zlv {

class Database;
class Dataset;
class MessageService;

// Database failures of dataset operations, shown in the application's error box. A record rule
// that refuses has shown its own message and leaves no error behind, so it is not shown twice.
// Beyond the error box:
// - a record another seat changed since it was read: this seat chooses to store its own
//   version over it or to take the stored one (or to go back to the input);
// - a record another seat deleted: said, and the input stays as a new record;
// - a lost server connection: opened again at once when the server answers; otherwise the
//   office chooses "重试" or "重新登录".

// True when `ok` (or when the choice the failure offered stored the record after all);
// otherwise shows why and returns false.
bool reportUnlessOk(bool ok, Dataset& ds, MessageService& messages, QWidget* owner);
// For a window that stores its record as it closes: true when it may close (`stored`, or a rule
// refused and has said why); false when the database could not store the record (locked,
// read-only, full, the row changed or gone, the connection lost): the failure is shown and the
// window should stay open with the input.
[[nodiscard]] bool mayCloseAfterStore(bool stored, Dataset& ds, MessageService& messages,
                                      QWidget* owner);
// Opens the dataset unless it is open.
bool openOrReport(Dataset& ds, MessageService& messages, QWidget* owner);
// Closes and opens the dataset, so that it shows what other datasets stored.
bool reopenOrReport(Dataset& ds, MessageService& messages, QWidget* owner);

// Shows an engine failure of `db` that is not a dataset's (a rule's own statement, a copy): as
// the error box, or, for a lost server connection, with the reconnection above.
void reportDatabaseFailure(Database& db, const QString& failure, MessageService& messages,
                           QWidget* owner);

} // namespace zlv
