/*
 * Plays the terminal's side of the protocol over a local TCP port and a pseudo-terminal, both
 * served by a worker on its own thread. Bytes that arrive go into a Channel, which cuts out valid
 * frames, asks answer() for the reply and sends it in pieces, with gaps and pacing if configured.
 * Swipes, behaviour, recorded commands and the last clock payload are shared between the test and
 * the worker thread, so they are accessed under one mutex. The constructor returns only after the
 * worker has started, and the destructor tears the worker down on its own thread before stopping
 * it.
 */
#include "terminalsimulator.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace zlv::test {

// One end the terminal talks through: collects frames, queues replies and writes them out at
// the line's pace.
class Channel {
public:
    using Sink = std::function<qint64(const char*, qint64)>; // bytes taken, -1 none now

    // The context object bounds the timer connection: once a socket is destroyed, the timer no
    // longer reaches drain() and so can't write to a dead socket. The timer also ties a channel to
    // the thread that creates it.
    Channel(TerminalSimulator& simulator, QObject* context, Sink sink)
        : m_simulator(simulator)
        , m_sink(std::move(sink)) {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, context, [this] { drain(); });
    }

    void receive(const QByteArray& bytes) {
        m_in += bytes;
        for (;;) {
            // Anything before an 'S' is noise and is dropped; an incomplete frame stays in the
            // buffer until more bytes arrive.
            const qsizetype start = m_in.indexOf('S');
            if (start < 0) {
                m_in.clear();
                return;
            }
            m_in.remove(0, start);
            if (m_in.size() < 5)
                return;
            const QByteArray frame = m_in.left(5);
            // The terminal number matters only for the checksum, so frames for every number are
            // answered alike.
            const bool valid = char((frame[1] + frame[2] + frame[3]) % 128) == frame[4];
            if (!valid) {
                // Drops just the 'S', not all five bytes, because a real frame may begin inside
                // the rejected ones.
                m_in.remove(0, 1);
                continue;
            }
            QByteArray payload;
            // The 'f' command is followed by 13 more bytes. Until all 18 are there nothing is
            // removed, and the next call parses the frame again from its start.
            if (frame[3] == 'f') {
                if (m_in.size() < 18)
                    return;
                payload = m_in.mid(5, 13);
            }
            m_in.remove(0, 5 + payload.size());
            int pieces = 1;
            int gapMs = 0;
            int pace = 0;
            const QByteArray reply = m_simulator.answer(frame[3], payload, &pieces, &gapMs, &pace);
            queue(reply, pieces, gapMs, pace);
        }
    }

    void drain() {
        while (!m_out.isEmpty()) {
            Piece& piece = m_out.front();
            if (!piece.started) {
                if (piece.notBefore > 0 && m_clock.elapsed() < piece.notBefore)
                    return;
                piece.started = true;
                piece.clock.start();
            }
            qint64 allowed = piece.bytes.size() - piece.sent;
            // Pacing works from the total allowed since the piece began: at 1000 characters per
            // second, 10 ms allow 10 bytes, less those already sent. A late tick therefore catches
            // up by itself.
            if (piece.pace > 0)
                allowed = std::min(allowed, piece.clock.elapsed() * piece.pace / 1000 - piece.sent);
            if (allowed > 0) {
                const qint64 taken = m_sink(piece.bytes.constData() + piece.sent, allowed);
                if (taken > 0)
                    piece.sent += taken;
            }
            // Either the pace or a full sink held bytes back; the timer keeps running and the next
            // tick carries on from here.
            if (piece.sent < piece.bytes.size())
                return;
            const int gap = piece.gapAfter;
            m_out.removeFirst();
            // The gap counts from the moment the previous piece was fully handed over, not from
            // when the reply was queued.
            if (!m_out.isEmpty() && gap > 0)
                m_out.front().notBefore = m_clock.elapsed() + gap;
        }
        m_timer.stop();
    }

private:
    struct Piece {
        QByteArray bytes;
        qint64 sent = 0;
        int pace = 0;
        int gapAfter = 0;
        qint64 notBefore = 0;
        bool started = false;
        QElapsedTimer clock;
    };

    void queue(const QByteArray& reply, int pieces, int gapMs, int pace) {
        if (reply.isEmpty())
            return;
        // Started once and never restarted, since the notBefore values of waiting pieces are
        // measured on it.
        if (!m_clock.isValid())
            m_clock.start();
        // Rounds up so that no more than the requested number of pieces results: 10 bytes in 3
        // pieces go out as 4, 4 and 2.
        const qsizetype size = (reply.size() + pieces - 1) / std::max(pieces, 1);
        for (qsizetype at = 0; at < reply.size(); at += size)
            m_out.append(Piece{reply.mid(at, size), 0, pace, gapMs, 0, false, {}});
        // Sends at once what may go now; the timer is needed only for what remains.
        drain();
        if (!m_out.isEmpty())
            m_timer.start();
    }

    TerminalSimulator& m_simulator;
    Sink m_sink;
    QByteArray m_in;
    QList<Piece> m_out;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Lives on the simulator's thread: the TCP server with its connections and the pseudo-terminal.
class TerminalSimulator::Worker : public QObject {
public:
    explicit Worker(TerminalSimulator& simulator)
        : m_simulator(simulator) {}

    ~Worker() override {
        m_channels.clear();
        // The notifier has no parent and watches the master descriptor, so it must go before that
        // descriptor is closed.
        delete m_ptyNotifier;
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    void start() {
        m_server = new QTcpServer(this);
        // Port 0 lets the system pick a free port, which is why the port is read back only after
        // listening.
        m_server->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                auto channel = std::make_shared<Channel>(
                    m_simulator, socket,
                    [socket](const char* data, qint64 size) { return socket->write(data, size); });
                m_channels.append(channel);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket, channel] { channel->receive(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_simulator.m_tcpPort = m_server->serverPort();

        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // Without a pseudo-terminal the path stays unset, while the TCP side already works.
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_simulator.m_ptyPath = QString::fromLocal8Bit(::ptsname(m_master));
        // kept open so that the master never sees the line hang up between readers
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        const int master = m_master;
        auto channel =
            std::make_shared<Channel>(m_simulator, this, [master](const char* data, qint64 size) {
                // The master is non-blocking, so a full buffer gives -1 here and drain() retries,
                // where a blocking write would stall the whole worker thread.
                return qint64(::write(master, data, size));
            });
        m_channels.append(channel);
        m_ptyNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
        QObject::connect(m_ptyNotifier, &QSocketNotifier::activated, this, [master, channel] {
            char buffer[4096];
            const ssize_t size = ::read(master, buffer, sizeof buffer);
            if (size > 0)
                channel->receive(QByteArray(buffer, size));
        });
    }

private:
    TerminalSimulator& m_simulator;
    QTcpServer* m_server = nullptr;
    QList<std::shared_ptr<Channel>> m_channels;
    QSocketNotifier* m_ptyNotifier = nullptr;
    int m_master = -1;
    int m_slave = -1;
};

TerminalSimulator::TerminalSimulator()
    : m_thread(std::make_unique<QThread>()) {
    // Built on the caller's thread but started on its own, so that the server, sockets, timers and
    // notifier belong to the thread whose event loop serves them. The blocking call also
    // guarantees that port and path are set before the constructor returns.
    m_worker = new Worker(*this);
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->start(); }, Qt::BlockingQueuedConnection);
}

TerminalSimulator::~TerminalSimulator() {
    // Deleted on the worker thread, where its sockets and timers live; the event loop must still
    // be running for this, so quit() comes after.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void TerminalSimulator::setSwipes(const QList<Swipe>& swipes) {
    QMutexLocker lock(&m_mutex);
    m_swipes = swipes;
}

QList<TerminalSimulator::Swipe> TerminalSimulator::swipes() const {
    QMutexLocker lock(&m_mutex);
    return m_swipes;
}

void TerminalSimulator::setBehaviour(const Behaviour& behaviour) {
    QMutexLocker lock(&m_mutex);
    m_behaviour = behaviour;
}

QList<char> TerminalSimulator::commands() const {
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QByteArray TerminalSimulator::clockPayload() const {
    QMutexLocker lock(&m_mutex);
    return m_clockPayload;
}

void TerminalSimulator::clearCommands() {
    QMutexLocker lock(&m_mutex);
    m_commands.clear();
}

QByteArray TerminalSimulator::blocks() const {
    QList<Swipe> sorted = swipes();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Swipe& a, const Swipe& b) { return a.when < b.when; });
    QByteArray out;
    QByteArray header;
    for (const Swipe& swipe : sorted) {
        // A new header is needed whenever the terminal or the hour differs from the previous
        // swipe, so two terminals alternating within an hour produce a header at every change.
        const QByteArray next = ':' + QByteArray(1, swipe.terminal) +
                                swipe.when.toString(QStringLiteral("yyMMddHH")).toLatin1();
        if (next != header) {
            header = next;
            out += header;
        }
        // Cards are padded with '0' or cut to six characters, so "12" becomes "120000". Headers
        // and data blocks are both 10 bytes long, which the block count in answer() relies on.
        out += swipe.card.leftJustified(6, '0', true) +
               swipe.when.toString(QStringLiteral("mmss")).toLatin1();
    }
    return out;
}

QByteArray TerminalSimulator::answer(char letter, const QByteArray& payload, int* pieces,
                                     int* gapMs, int* pace) {
    // Must come before the lock, because blocks() takes the same mutex through swipes().
    const QByteArray dumpBlocks = letter == 'h' || letter == 'g' ? blocks() : QByteArray();
    QMutexLocker lock(&m_mutex);
    // The command is recorded and takes effect before the silence check: a silenced 'i' still
    // clears the swipes, as if only the reply had been lost.
    m_commands.append(letter);
    if (letter == 'f')
        m_clockPayload = payload;
    if (letter == 'i')
        m_swipes.clear();
    if (m_behaviour.silent.contains(letter))
        return {};
    // A fixed reply leaves the output parameters at the caller's defaults, so it goes out whole
    // and unpaced.
    if (m_behaviour.replies.contains(letter))
        return m_behaviour.replies.value(letter);
    switch (letter) {
    case 'a':
        return "k";
    case 'f':
        return "t";
    case 'i':
        return "c";
    case 'g':
        *pieces = m_behaviour.countPieces;
        *gapMs = m_behaviour.countPieceGapMs;
        // Headers count as blocks too: two swipes at one terminal within the same hour give
        // "00003".
        return m_behaviour.countReply.value_or(
            QByteArray::number(dumpBlocks.size() / 10).rightJustified(5, '0'));
    case 'h': {
        QByteArray dump =
            m_behaviour.dump.value_or(dumpBlocks.isEmpty() ? QByteArray("0000000000") : dumpBlocks);
        if (m_behaviour.endMark)
            dump += 'E';
        // Cuts from the end after the mark was added, so dropping one character from a dump with
        // an end mark removes just the 'E'.
        dump.chop(m_behaviour.dropFromDump);
        *pieces = m_behaviour.pieces;
        *gapMs = m_behaviour.pieceGapMs;
        *pace = m_behaviour.charactersPerSecond;
        return dump;
    }
    default:
        return {};
    }
}

QList<TerminalSimulator::Swipe> TerminalSimulator::makeSwipes(int count, const QDateTime& from,
                                                              const QList<QByteArray>& cards) {
    QList<Swipe> out;
    // Swipes are 37 seconds apart and cycle through the cards, which must not be empty if count is
    // positive. The terminal changes every 100 swipes among '1', '2' and '3': swipe 250 gets '3',
    // swipe 300 is back at '1'.
    for (int i = 0; i < count; ++i)
        out.append(Swipe{from.addSecs(qint64(i) * 37), cards.at(i % cards.size()),
                         char('1' + i / 100 % 3)});
    return out;
}

} // namespace zlv::test
