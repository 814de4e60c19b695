#pragma once

class QWidget;

namespace zlv {

class Dataset;
class MessageService;

// Database failures of dataset operations, shown in the application's error box. A record rule
// that refuses has shown its own message and leaves no error behind, so it is not shown twice.

// True when `ok`; otherwise shows the dataset's error (if it has one) and returns false.
bool reportUnlessOk(bool ok, const Dataset& ds, MessageService& messages, QWidget* owner);
// For a window that stores its record as it closes: true when it may close (`stored`, or a rule
// refused and has said why); false when the database could not store the record (locked,
// read-only, full): the error is shown and the window should stay open with the input.
[[nodiscard]] bool mayCloseAfterStore(bool stored, const Dataset& ds, MessageService& messages,
                                      QWidget* owner);
// Opens the dataset unless it is open.
bool openOrReport(Dataset& ds, MessageService& messages, QWidget* owner);
// Closes and opens the dataset, so that it shows what other datasets stored.
bool reopenOrReport(Dataset& ds, MessageService& messages, QWidget* owner);

} // namespace zlv
