#pragma once

#include <QString>

namespace zlv {

class ProgramFolder;

// The help: "zlvhelp.chm" when it is in the program folder, otherwise our own pages in htm/.
QString helpFile(const ProgramFolder& folder);

// Asks a top-level window with this title (the separate attendance program) to close and waits
// until the request has been handled. Only where the windowing system lets a program find
// windows by title (X11); elsewhere nothing happens.
void closeWindowTitled(const QString& title);

} // namespace zlv
