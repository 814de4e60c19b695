#pragma once

#include "terminaloperations.h"

namespace zlv {

class IniFile;

// The link a terminal window used last (transport, serial port, terminal number), kept in the
// settings file in a section of its own per window kind. The host and port stay in the
// database, shared by both windows.
namespace rememberedlink {

// What the section holds; the transport is COM, the port empty and the terminal "1" when it
// holds nothing.
[[nodiscard]] LinkSettings read(const IniFile& settings, const QString& section);
[[nodiscard]] bool write(IniFile& settings, const QString& section, const LinkSettings& link);

} // namespace rememberedlink
} // namespace zlv
