#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QThread;
class QObject;

namespace zlv::test {

// A card terminal for tests and benchmarks: it answers the five commands on a TCP port of the
// loopback interface and on a pseudo-terminal, holds swipes and builds their dump, and can be
// told to misbehave. It runs on a thread of its own, so a paced line keeps its pace while the
// reader waits. Written without moc so that a benchmark can compile it in.
class TerminalSimulator {
public:
    struct Swipe {
        QDateTime when;
        QByteArray card; // six characters
        char terminal = '1';
    };

    struct Behaviour {
        QSet<char> silent;               // commands left unanswered
        QHash<char, QByteArray> replies; // replies in place of the right ones
        std::optional<QByteArray> countReply;
        int countPieces = 1;            // the count reply sent in this many pieces ...
        int countPieceGapMs = 0;        // ... this far apart
        std::optional<QByteArray> dump; // sent for "h" in place of the swipes' dump
        bool endMark = true;            // "E" after the blocks
        int dropFromDump = 0;           // characters cut from the end of the dump
        int pieces = 1;                 // the dump sent in this many pieces ...
        int pieceGapMs = 0;             // ... this far apart
        int charactersPerSecond = 0;    // 0: full speed; 960 is a 9600 baud line
    };

    TerminalSimulator();
    ~TerminalSimulator();
    TerminalSimulator(const TerminalSimulator&) = delete;
    TerminalSimulator& operator=(const TerminalSimulator&) = delete;

    quint16 tcpPort() const { return m_tcpPort; }
    QString ptyPath() const { return m_ptyPath; }

    void setSwipes(const QList<Swipe>& swipes);
    QList<Swipe> swipes() const;
    void setBehaviour(const Behaviour& behaviour);

    // The blocks of the swipes held (header blocks included) and their number.
    QByteArray blocks() const;
    int blockCount() const { return int(blocks().size() / 10); }

    // The command letters received with a correct frame, and the latest clock payload.
    QList<char> commands() const;
    QByteArray clockPayload() const;
    void clearCommands();

    // count swipes 37 s apart from the moment, cards taken in turn, a new terminal every 100.
    static QList<Swipe> makeSwipes(int count, const QDateTime& from,
                                   const QList<QByteArray>& cards);

    // The reply to one command, and how the dump is to be sent (used by the line ends).
    QByteArray answer(char letter, const QByteArray& payload, int* pieces, int* gapMs, int* pace);

private:
    class Worker;
    friend class Worker;

    mutable QMutex m_mutex;
    QList<Swipe> m_swipes;
    Behaviour m_behaviour;
    QList<char> m_commands;
    QByteArray m_clockPayload;

    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr;
    quint16 m_tcpPort = 0;
    QString m_ptyPath;
};

} // namespace zlv::test
