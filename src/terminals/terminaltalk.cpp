/*
 * Holds the exchanges with a terminal: clock setting, erasure and reading, over the serial line or
 * TCP. Each exchange sends a command frame through the link, waits on the link's receive buffer
 * and tells the listener how it went. A read runs count, prepare, dump and blocks in that order
 * and stops at the first step that fails; a ReadRoute supplies the waits, lengths and texts in
 * which the two transports differ. The swipes are only returned in a TakenDump, and storing them
 * is left to the caller.
 */
#include "terminaltalk.h"

#include <QLocale>

namespace zlv {
namespace {

using Transport = TerminalLink::Transport;

constexpr int kReplyWait = 3000;
constexpr int kConnectWait = 2000;
constexpr int kSocketCountWait = 5000;
constexpr int kReconnectPause = 1000;
constexpr int kClockSetPause = 3000;
constexpr int kSerialDumpPause = 2000;
constexpr int kSocketDumpPause = 5000;
constexpr int kProgressEveryBlocks = 50;
// A count reply shorter than five digits is taken once the line has been quiet this long.
constexpr int kCountQuietGap = 1000;
// After the counted blocks, what else arrives until the line is this quiet was not read.
constexpr int kSurplusQuietGap = 300;
// Caps the wait for surplus blocks, so a terminal that never falls quiet cannot hold the read for
// ever.
constexpr int kSurplusLimit = terminal::kMaxBlocks * terminal::kBlockSize;

const QString kReadFailed = QStringLiteral("用户您好：读取数据失败,请确认设备是否连接正常");
const QString kReadSucceeded = QStringLiteral("用户您好：读取数据成功");

// The date and time as the system writes them: short date, long time without the zone.
QString systemDateTime(const QDateTime& moment) {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeFormat.trimmed());
}

} // namespace

// All count digits are awaited here, so no quiet gap is needed. The dump is processed while it
// still arrives: one block counts as its beginning, and takeBlocks waits for the others one at a
// time.
ReadRoute ReadRoute::serial() {
    return {.transport = Transport::Serial,
            .countWait = kReplyWait,
            .countCharacters = terminal::kSerialCountDigits,
            .countQuietGap = 0,
            .countTakesWholeReply = false,
            .countFailed = QStringLiteral("读取数据失败"),
            .countEmpty = QStringLiteral("没有数据记录"),
            .clearsBeforePrepare = false,
            .prepareSilent = kReadFailed,
            .prepareRefused = kReadFailed,
            .pauseBeforeDump = 0,
            .dumpBegunCharacters = terminal::kBlockSize,
            .pauseAfterDumpBegun = kSerialDumpPause,
            .wholeDumpFirst = false,
            .dumpMissing = kReadFailed,
            .emptyDumpHasEndMark = true};
}

// One character is enough to start on the count or the dump, and a quiet gap or the full length
// then ends the wait. The whole dump must be there before the first block is taken. The device
// name goes only into the text for an empty count.
ReadRoute ReadRoute::tcp(const QString& device) {
    return {.transport = Transport::Tcp,
            .countWait = kSocketCountWait,
            .countCharacters = 1,
            .countQuietGap = kCountQuietGap,
            .countTakesWholeReply = true,
            .countFailed = QStringLiteral("读取数据总数失败,请重新尝试。"),
            .countEmpty =
                QStringLiteral("读取成功，") + device + QStringLiteral("数据记录条数为空"),
            .clearsBeforePrepare = true,
            .prepareSilent = QStringLiteral("用户您好：读取数据点失败,请确认设备是否连接正常"),
            .prepareRefused = QStringLiteral("用户您好：读取数据失败,请确认设备是否连接正常。"),
            .pauseBeforeDump = kSocketDumpPause,
            .dumpBegunCharacters = 1,
            .pauseAfterDumpBegun = 0,
            .wholeDumpFirst = true,
            .dumpMissing = QStringLiteral("用户您好：读取数据失败,请确认设备是否连接正常！"),
            .emptyDumpHasEndMark = false};
}

TerminalTalk::TerminalTalk(TerminalLink& link, TalkListener& listener, QString hostPortText)
    : m_link(link)
    , m_listener(listener)
    , m_hostPortText(std::move(hostPortText)) {}

TerminalTalk::SerialOpening TerminalTalk::openSerial(const QString& portName) {
    if (m_link.isSerialOpen())
        return SerialOpening::AlreadyOpen;
    return m_link.openSerial(portName) ? SerialOpening::Opened : SerialOpening::Failed;
}

bool TerminalTalk::ensureSerialOpen(const QString& portName) {
    return openSerial(portName) != SerialOpening::Failed;
}

// The pause separates the disconnect from the connection asked for next; without an active socket
// there is nothing to wait for.
void TerminalTalk::dropConnection() {
    if (!m_link.isSocketActive())
        return;
    m_link.disconnectSocket();
    m_link.pause(Transport::Tcp, kReconnectPause);
}

// Without an endpoint no connection is asked for, but the wait still runs. The result is the
// link's state after the wait, so a connection made at the last moment counts.
bool TerminalTalk::connect(const std::optional<Endpoint>& endpoint) {
    if (endpoint)
        m_link.connectTo(endpoint->host, endpoint->port);
    m_link.waitUntil(Transport::Tcp, kConnectWait, [this] { return m_link.isConnected(); });
    return m_link.isConnected();
}

// Over TCP without a connection the command is not sent and only the status text says so. Callers
// get no result from here, so they learn of it through the reply that does not come.
void TerminalTalk::sendCommand(Transport transport, int terminal, char letter) {
    if (transport == Transport::Tcp) {
        if (!m_link.isConnected()) {
            m_listener.statusSaid(m_hostPortText + QStringLiteral(" 失败."));
            return;
        }
        m_listener.statusSaid(m_hostPortText + QStringLiteral(" 成功."));
    }
    m_link.send(transport, terminal::commandFrame(terminal, letter));
}

// Takes just the first character; whatever arrived behind it stays in the buffer for the next step
// or the next clear.
std::optional<QByteArray> TerminalTalk::awaitReply(Transport transport) {
    if (!m_link.waitUntil(transport, kReplyWait,
                          [&] { return !m_link.received(transport).isEmpty(); }))
        return std::nullopt;
    return m_link.take(transport, 1);
}

void TerminalTalk::setClock(Transport transport, int terminal, const QDateTime& now,
                            const QString& device) {
    const QString failed = QStringLiteral("用户您好：本机同") + device +
                           QStringLiteral("同步时间失败，请确认通讯测试是否成功。");
    if (transport == Transport::Serial)
        m_listener.statusSaid(QStringLiteral("通讯中，请稍等..."));
    // Emptied before the command goes out, or a character left from an earlier exchange would pass
    // for this reply.
    m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kSetClock);
    // The payload follows the command at once, and the single reply awaited below answers both.
    m_link.send(transport, terminal::clockPayload(now));
    // An empty optional equals no QByteArray, so silence and a wrong character both end in the
    // failure text.
    if (awaitReply(transport) != QByteArray(1, terminal::kClockReply)) {
        m_listener.statusSaid(failed);
        return;
    }
    if (transport == Transport::Serial) {
        // The success text waits for this pause, yet it shows the time that was sent, not the time
        // at which it appears.
        m_link.pause(transport, kClockSetPause);
        m_listener.statusSaid(QStringLiteral("用户您好：本机与") + device +
                              QStringLiteral("同步时间【") + systemDateTime(now) +
                              QStringLiteral("】成功"));
    } else {
        m_listener.statusSaid(QStringLiteral("用户您好：本机同") + device +
                              QStringLiteral("同步时间成功。"));
    }
}

bool TerminalTalk::erase(Transport transport, int terminal, const QString& device) {
    const QString prefix = QStringLiteral("用户您好：") + device;
    m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kErase);
    const auto reply = awaitReply(transport);
    // Silence is handled apart from a wrong reply because over TCP the two have different texts.
    // Both return false, so true means that the terminal confirmed the erasure.
    if (!reply) {
        m_listener.statusSaid(prefix + QStringLiteral("信息删除失败."));
        return false;
    }
    const bool erased = *reply == QByteArray(1, terminal::kEraseReply);
    if (transport == Transport::Serial)
        m_listener.statusSaid(
            prefix + (erased ? QStringLiteral("信息删除成功.") : QStringLiteral("信息删除失败.")));
    else
        m_listener.statusSaid(prefix +
                              (erased ? QStringLiteral("信息删除成功。")
                                      : QStringLiteral("信息删除失败，请确认通讯测试是否成功。")));
    return erased;
}

std::optional<int> TerminalTalk::readCount(const ReadRoute& route, int terminal) {
    const Transport transport = route.transport;
    // A reference to the link's buffer, not a copy: the condition below has to see it grow as
    // characters arrive.
    const QByteArray& reply = m_link.received(transport);
    m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kCount);
    if (!m_link.waitUntil(transport, route.countWait,
                          [&] { return reply.size() >= route.countCharacters; }))
        return std::nullopt;
    // A TCP count of "37" passes the wait above with its first character; this wait lets the
    // second one arrive before the reply is taken whole. The serial route has gap 0 and skips it,
    // having awaited every digit.
    if (route.countQuietGap > 0) // fewer digits will do once the line is quiet
        m_link.waitForBytes(transport, terminal::kSerialCountDigits, route.countQuietGap, true);
    return terminal::parseCount(m_link.take(
        transport, route.countTakesWholeReply ? int(reply.size()) : route.countCharacters));
}

bool TerminalTalk::prepareDump(const ReadRoute& route, int terminal) {
    const Transport transport = route.transport;
    // A count digit that arrives after the quiet gap would otherwise be read as the reply to the
    // prepare command.
    if (route.clearsBeforePrepare)
        m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kPrepareDump);
    const auto reply = awaitReply(transport);
    if (!reply) {
        m_listener.statusSaid(route.prepareSilent);
        return false;
    }
    if (*reply != QByteArray(1, terminal::kPrepareReply)) {
        m_listener.statusSaid(route.prepareRefused);
        return false;
    }
    return true; // "读取数据成功" waits until the swipes are stored
}

bool TerminalTalk::startDump(const ReadRoute& route, int terminal, int count) {
    const Transport transport = route.transport;
    const QByteArray& dump = m_link.received(transport);
    // The dump has to begin at the first byte of the buffer: isEmptyDump looks at its start, and
    // takeBlocks cuts blocks from there by length alone.
    m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kSendDump);
    if (route.pauseBeforeDump > 0)
        m_link.pause(transport, route.pauseBeforeDump);
    const bool begun = m_link.waitUntil(transport, kReplyWait,
                                        [&] { return dump.size() >= route.dumpBegunCharacters; });
    if (begun && route.pauseAfterDumpBegun > 0)
        m_link.pause(transport, route.pauseAfterDumpBegun);
    // the terminal sends more than the counted blocks (an end mark at least)
    const qsizetype whole = qsizetype(count) * terminal::kBlockSize + 1;
    // With blocks of ten bytes and a count of 3, whole is 31. Should 45 bytes arrive, the quotient
    // would be 4, and the cap keeps the progress at 3 of 3.
    if (begun && route.wholeDumpFirst) {
        // every arrival adds to the dump until it is long enough or the terminal falls silent
        m_link.waitForBytes(transport, int(whole), kReplyWait, true, [&] {
            m_listener.progressMade(
                int(std::min<qsizetype>(dump.size() / terminal::kBlockSize, count)), count);
        });
    }
    // This also covers a dump that never began, as its buffer holds less than one block.
    if (dump.size() < terminal::kBlockSize) {
        m_listener.statusSaid(route.dumpMissing);
        return false;
    }
    // A short TCP dump is refused here, before any swipe is taken from it. A serial dump may still
    // be arriving, so its length is checked block by block in takeBlocks.
    if (route.wholeDumpFirst && dump.size() < whole) {
        m_listener.statusSaid(QStringLiteral("用户您好：数据读取长度出错,请确认设备是否连接正常"));
        return false;
    }
    return true;
}

// True means that the read ends here, not that it went well: taken.emptyDump says whether the end
// mark came. False lets the blocks be taken as usual.
bool TerminalTalk::isEmptyDump(const ReadRoute& route, TakenDump& taken) {
    const QByteArray& dump = m_link.received(route.transport);
    if (!dump.startsWith(terminal::kEmptyDumpBlock))
        return false;
    if (!route.emptyDumpHasEndMark) {
        // a block that decodes to nothing; a late arrival still counts
        m_link.collect(route.transport);
        return false;
    }
    const qsizetype marked = terminal::kBlockSize + 1;
    // The wait must succeed before dump.at is evaluated, because the end mark's index exists only
    // once a block and one more byte are there.
    const bool ended = m_link.waitUntil(route.transport, kReplyWait, [&] {
        return dump.size() >= marked;
    }) && dump.at(terminal::kBlockSize) == terminal::kEmptyDumpEnd;
    m_listener.statusSaid(ended ? kReadSucceeded : kReadFailed);
    taken.emptyDump = ended;
    return true;
}

// Expects the dump at the start of the buffer. If a block fails to arrive, the swipes decoded so
// far stay in taken, but dumpTaken remains false and unread remains 0, so the caller can tell a
// partial read from a full one.
void TerminalTalk::takeBlocks(const ReadRoute& route, int count, int century, TakenDump& taken) {
    const Transport transport = route.transport;
    DumpDecoder decoder(century);
    bool complete = true;
    // A reference, so the number in taken is right on the early return as well.
    int& blocksRead = taken.blocksRead;
    while (blocksRead < count) {
        // a terminal slower than the reader: wait for the rest of the block
        if (!m_link.waitForBytes(transport, terminal::kBlockSize, kReplyWait)) {
            complete = false;
            break;
        }
        // A whole block leaves the buffer even when it decodes to no swipe; that keeps the next
        // one aligned, and blocksRead may exceed the number of swipes.
        if (const auto swipe = decoder.take(m_link.take(transport, terminal::kBlockSize)))
            taken.swipes.append(*swipe);
        ++blocksRead;
        // For a count of 120 this reports at 50, 100 and 120; the second condition makes sure the
        // last block is reported.
        if (blocksRead % kProgressEveryBlocks == 0 || blocksRead == count)
            m_listener.progressMade(blocksRead, count);
    }
    taken.undecodable = decoder.undecodable();
    if (!complete) {
        m_listener.statusSaid(kReadFailed);
        return;
    }
    // an under-counted terminal sends more blocks than it announced
    m_link.waitForBytes(transport, kSurplusLimit, kSurplusQuietGap, true);
    // The division drops a trailing part of a block: with blocks of ten bytes, 21 bytes left over
    // are 2 unread blocks, and a lone end mark is none.
    taken.unread = int(m_link.received(transport).size() / terminal::kBlockSize);
    taken.dumpTaken = true;
}

TakenDump TerminalTalk::read(const ReadRoute& route, int terminal, int century) {
    TakenDump taken;
    taken.announced = readCount(route, terminal);
    // No outcome text is said for either case here. The caller tells them apart by announced:
    // empty when the exchange failed, 0 when the terminal reported no swipes.
    if (!taken.announced || *taken.announced == 0)
        return taken;
    const int count = terminal::blocksToRead(*taken.announced);
    // The order matters, as each step runs only if the one before it succeeded, and each says its
    // own status text before it stops the read.
    if (!prepareDump(route, terminal) || !startDump(route, terminal, count) ||
        isEmptyDump(route, taken))
        return taken;
    // the swipes are kept in memory while the terminal talks: nothing is written (no transaction,
    // no lock) until it has said all it will
    takeBlocks(route, count, century, taken);
    return taken;
}

} // namespace zlv
