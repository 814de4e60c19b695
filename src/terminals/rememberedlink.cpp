/*
 * Loads and saves a window's last used link as three text values in one section of the settings
 * file. Both directions share the key names and transport words below, so changing one makes
 * values saved earlier unreadable.
 */
#include "rememberedlink.h"

#include "store/inifile.h"

namespace zlv::rememberedlink {
namespace {

const QString kTransport = QStringLiteral("link");
const QString kPort = QStringLiteral("port");
const QString kTerminal = QStringLiteral("machine");
const QString kTcp = QStringLiteral("TCP");
const QString kCom = QStringLiteral("COM");

} // namespace

LinkSettings read(const IniFile& settings, const QString& section) {
    LinkSettings link;
    // A value other than "TCP", in whatever letter case, leaves the transport at the default of
    // LinkSettings.
    if (settings.readString(section, kTransport, kCom).compare(kTcp, Qt::CaseInsensitive) == 0)
        link.transport = TerminalLink::Transport::Tcp;
    link.portName = settings.readString(section, kPort, {});
    link.terminalText = settings.readString(section, kTerminal, QStringLiteral("1"));
    return link;
}

bool write(IniFile& settings, const QString& section, const LinkSettings& link) {
    const bool tcp = link.transport == TerminalLink::Transport::Tcp;
    // The chain stops at the first write that fails, so the remaining keys are not attempted and
    // the result is false.
    return settings.writeString(section, kTransport, tcp ? kTcp : kCom) &&
           settings.writeString(section, kPort, link.portName) &&
           settings.writeString(section, kTerminal, link.terminalText.trimmed());
}

} // namespace zlv::rememberedlink
