#pragma once

class QWidget;

namespace zlv {

class Dataset;
class MessageService;

// Database failures of dataset operations, shown in the application's error box. A record rule
// that refuses has shown its own message and leaves no error behind, so it is not shown twice.

// True when `ok`; otherwise shows the dataset's error (if it has one) and returns false.
bool reportUnlessOk(bool ok, const Dataset& ds, MessageService& messages, QWidget* owner);
// Opens the dataset unless it is open.
bool openOrReport(Dataset& ds, MessageService& messages, QWidget* owner);
// Closes and opens the dataset, so that it shows what other datasets stored.
bool reopenOrReport(Dataset& ds, MessageService& messages, QWidget* owner);

} // namespace zlv
