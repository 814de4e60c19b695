#pragma once

#include "protocol.h"
#include "terminallink.h"

#include <QList>
#include <optional>

namespace zlv {

// Where a read over the serial line and one over TCP differ: how long they wait, how they take
// the count and the dump, and the texts of their failures. Everything else of a read is shared.
struct ReadRoute {
    TerminalLink::Transport transport;
    int countWait;
    int countCharacters;       // awaited before the count is read
    int countQuietGap;         // TCP: a count in pieces is awaited up to five digits
    bool countTakesWholeReply; // TCP: the reply as it came; serial: the five digits
    QString countFailed;       // message box, caption "ZLV "
    QString countEmpty;        // message box, caption "ZLV"
    bool clearsBeforePrepare;  // the serial buffer is not emptied before "a"
    QString prepareSilent;     // status texts
    QString prepareRefused;
    int pauseBeforeDump;     // TCP: the dump is awaited only after this pause
    int dumpBegunCharacters; // awaited before the dump counts as begun
    int pauseAfterDumpBegun; // serial
    bool wholeDumpFirst;     // TCP: the whole dump is there before a block is processed
    QString dumpMissing;
    bool emptyDumpHasEndMark; // serial: "0000000000" is followed by "E"

    static ReadRoute serial();
    // device: "接送设备" or "考勤设备"
    static ReadRoute tcp(const QString& device);
};

// What a read took from the terminal; nothing of it is stored yet.
struct TakenDump {
    std::optional<int> announced; // the count; none when that exchange failed
    int blocksRead = 0;
    int undecodable = 0;
    int unread = 0;         // whole blocks sent beyond those read
    bool emptyDump = false; // the dump said the terminal holds nothing
    QList<SwipeRecord> swipes;
    bool dumpTaken = false; // the terminal sent every block it was asked for
};

// The talk with a terminal for each operation, on the terminal's thread: what is sent, what is
// awaited, and the status texts said on the way. Questions, boxes after the talk and the
// database stay with the window's thread.
class TerminalTalk {
public:
    // hostPortText: "连接到IP: <host> 端口:<port>", said with every command over TCP.
    TerminalTalk(TerminalLink& link, TalkListener& listener, QString hostPortText);

    enum class SerialOpening { AlreadyOpen, Opened, Failed };
    // The communication test over the serial line.
    SerialOpening openSerial(const QString& portName);
    QString openSerialName() const { return m_link.openSerialName(); }
    // The serial line is open, opened now when it was not.
    bool ensureSerialOpen(const QString& portName);
    bool isConnected() const { return m_link.isConnected(); }

    struct Endpoint {
        QString host;
        quint16 port = 0;
    };
    // The communication test over TCP: a connection that is there is dropped first, then one is
    // asked for (without an endpoint none is) and awaited; false when not connected after the wait.
    void dropConnection();
    bool connect(const std::optional<Endpoint>& endpoint);

    // device: "接送设备" or "考勤设备"
    void setClock(TerminalLink::Transport transport, int terminal, const QDateTime& now,
                  const QString& device);
    // True when the terminal said it erased its swipes.
    bool erase(TerminalLink::Transport transport, int terminal, const QString& device);
    // century: the first two digits of the four-digit year when the read started.
    TakenDump read(const ReadRoute& route, int terminal, int century);

private:
    void sendCommand(TerminalLink::Transport transport, int terminal, char letter);
    // One character replied within the wait: the reply, or nothing (after the time-out box).
    std::optional<QByteArray> awaitReply(TerminalLink::Transport transport);
    std::optional<int> readCount(const ReadRoute& route, int terminal);
    bool prepareDump(const ReadRoute& route, int terminal);
    bool startDump(const ReadRoute& route, int terminal, int count);
    bool isEmptyDump(const ReadRoute& route, TakenDump& taken); // the dump holds nothing
    void takeBlocks(const ReadRoute& route, int count, int century, TakenDump& taken);

    TerminalLink& m_link;
    TalkListener& m_listener;
    QString m_hostPortText;
};

} // namespace zlv
