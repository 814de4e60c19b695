#pragma once

#include <QStringList>

class QUrl;

namespace zlv {

// The command names the navigation page's links may carry, in the order an address is tested.
const QStringList& navigationCommands();

// The commands an address asks for: every name that occurs anywhere in it (case-sensitive),
// in table order. Empty when the address is an ordinary link.
QStringList commandsInAddress(const QString& address);

// What following a link of the navigation page means: run the commands its address names (the
// page stays), hand a web or mail address to the user's programs, or show a local page.
enum class LinkKind { Commands, External, Local };
LinkKind linkKind(const QUrl& address);

} // namespace zlv
