#include "terminaloperations.h"

#include "app/appcontext.h"
#include "store/datamodule.h"
#include "store/dataset.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>
#include <tuple>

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
constexpr int kEventsEveryBlocks = 50;
// A count reply shorter than five digits is taken once the line has been quiet this long.
constexpr int kCountQuietGap = 1000;
// After the counted blocks, what else arrives until the line is this quiet was not read.
constexpr int kSurplusQuietGap = 300;
constexpr int kSurplusLimit = terminal::kMaxBlocks * terminal::kBlockSize;

const QString kSocketFailed =
    QStringLiteral("用户您好：与接送创建Socket失败，请确认连线是否正确，通讯测试是否成功。");
const QString kReadFailed = QStringLiteral("用户您好：读取数据失败,请确认设备是否连接正常");
const QString kReadSucceeded = QStringLiteral("用户您好：读取数据成功");

const QString kTerminalNumberInvalid = QStringLiteral("机器号须为 0–99 的整数");
const QString kPortInvalid = QStringLiteral("端口号须为 0–65535 的整数");
const QString kNoticeCaption = QStringLiteral("提示信息");

// The date and time as the system writes them: short date, long time without the zone.
QString systemDateTime(const QDateTime& moment) {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeFormat.trimmed());
}

// A failure's text as the database gave it; a failure is never shown as an empty box.
QString shownError(const QString& error) {
    const QString text = error.trimmed();
    return text.isEmpty() ? QStringLiteral("数据库没有说明原因") : text;
}

std::optional<int> decimal(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

OperationTexts OperationTexts::pickUp() {
    return {QStringLiteral("接送设备"), QStringLiteral("没有读取数据!")};
}

OperationTexts OperationTexts::attendance() {
    return {QStringLiteral("考勤设备"), QStringLiteral("NO READ!")};
}

// Where a read over the serial line and one over TCP differ: how long they wait, how they take
// the count and the dump, and the texts of their failures. Everything else of a read is shared.
struct TerminalOperations::ReadRoute {
    Transport transport;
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

    static ReadRoute serial() {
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

    static ReadRoute tcp(const OperationTexts& texts) {
        return {.transport = Transport::Tcp,
                .countWait = kSocketCountWait,
                .countCharacters = 1,
                .countQuietGap = kCountQuietGap,
                .countTakesWholeReply = true,
                .countFailed = QStringLiteral("读取数据总数失败,请重新尝试。"),
                .countEmpty = QStringLiteral("读取成功，") + texts.device +
                              QStringLiteral("数据记录条数为空"),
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
};

// Marks the operations busy for the lifetime of one operation, on every way it ends.
class TerminalOperations::BusyGuard {
public:
    explicit BusyGuard(TerminalOperations& operations)
        : m_operations(operations) {
        m_operations.m_busy = true;
        Q_EMIT m_operations.busyChanged(true);
    }
    ~BusyGuard() {
        m_operations.m_busy = false;
        Q_EMIT m_operations.busyChanged(false);
    }

private:
    TerminalOperations& m_operations;
};

TerminalOperations::TerminalOperations(AppContext& context, QWidget* owner, const SwipeTable& table,
                                       Dataset& listing, OperationTexts texts)
    : m_context(context)
    , m_owner(owner)
    , m_table(table)
    , m_listing(listing)
    , m_texts(std::move(texts))
    , m_link(context.services.messages, context.services.time, owner) {
    connect(&m_link, &TerminalLink::socketError, this, &TerminalOperations::statusText);
}

TerminalOperations::~TerminalOperations() = default;

void TerminalOperations::message(const QString& text) {
    m_context.services.messages.info(m_owner, text, QApplication::applicationName());
}

QString TerminalOperations::hostPortText() const {
    Dataset& basic = *m_context.dm.terminals.linkSettings;
    return QStringLiteral("连接到IP: ") + basic.value(QStringLiteral("equipip")).toString() +
           QStringLiteral(" 端口:") + basic.value(QStringLiteral("equipport")).toString();
}

std::optional<int> TerminalOperations::terminalNumber() {
    const QString text = m_settings().terminalText;
    const auto number = decimal(text);
    if (!number || !terminal::isFrameableTerminal(*number)) {
        m_context.services.messages.warning(m_owner, kTerminalNumberInvalid, kNoticeCaption);
        return std::nullopt;
    }
    return number;
}

int TerminalOperations::century() const {
    return m_context.services.time.now().date().year() / 100;
}

void TerminalOperations::sendCommand(Transport transport, int terminal, char letter) {
    if (transport == Transport::Tcp) {
        if (!m_link.isConnected()) {
            status(hostPortText() + QStringLiteral(" 失败."));
            return;
        }
        status(hostPortText() + QStringLiteral(" 成功."));
    }
    m_link.send(transport, terminal::commandFrame(terminal, letter));
}

bool TerminalOperations::ensureSerialOpen(const QString& failureMessage) {
    if (m_link.isSerialOpen())
        return true;
    if (m_link.openSerial(m_settings().portName))
        return true;
    message(failureMessage);
    return false;
}

bool TerminalOperations::runTest() {
    const LinkSettings settings = m_settings();
    if (settings.transport == Transport::Serial) {
        const QString port = QStringLiteral("用户您好：串口") + settings.portName;
        if (m_link.isSerialOpen()) {
            status(QStringLiteral("用户您好：串口") + m_link.openSerialName() +
                   QStringLiteral("已经成功打开"));
            return true;
        }
        if (!m_link.openSerial(settings.portName)) {
            status(port + QStringLiteral("初始化失败，该串口不存在"));
            return false;
        }
        status(port + QStringLiteral("成功打开"));
        return true;
    }

    Dataset& basic = *m_context.dm.terminals.linkSettings;
    if (!basic.isActive())
        std::ignore = basic.open();         // without the row the link uses the boxes' defaults
    if (basic.isEditing() && !basic.post()) // the host and port the user typed are saved
        m_context.services.messages.error(m_owner, basic.lastError());
    if (m_link.isSocketActive()) {
        m_link.disconnectSocket();
        m_link.pause(kReconnectPause);
    }
    const QString host = basic.value(QStringLiteral("equipip")).toString();
    const QString portText = basic.value(QStringLiteral("equipport")).toString();
    if (!host.isEmpty() && !portText.isEmpty()) {
        const auto port = decimal(portText);
        if (!port || *port < 0 || *port > 65535) {
            m_context.services.messages.warning(m_owner, kPortInvalid, kNoticeCaption);
            return false;
        }
        m_link.connectTo(host, quint16(*port));
    }
    m_link.waitUntil(kConnectWait, [this] { return m_link.isConnected(); });
    if (!m_link.isConnected()) {
        status(hostPortText() + QStringLiteral(" 失败."));
        return false;
    }
    status(hostPortText() + QStringLiteral(" 成功."));
    return true;
}

void TerminalOperations::communicationTest() {
    if (m_busy)
        return;
    BusyGuard guard(*this);
    runTest();
}

void TerminalOperations::setClock() {
    if (m_busy)
        return;
    BusyGuard guard(*this);
    const Transport transport = m_settings().transport;
    const QString failed = QStringLiteral("用户您好：本机同") + m_texts.device +
                           QStringLiteral("同步时间失败，请确认通讯测试是否成功。");
    if (transport == Transport::Serial) {
        if (!ensureSerialOpen(QStringLiteral("open com failed")))
            return;
    } else if (!m_link.isConnected() && !runTest()) {
        return;
    }
    const auto number = terminalNumber();
    if (!number)
        return;
    if (transport == Transport::Serial)
        status(QStringLiteral("通讯中，请稍等..."));
    m_link.clearReceived(transport);
    sendCommand(transport, *number, terminal::kSetClock);
    const QDateTime now = m_context.services.time.now();
    m_link.send(transport, terminal::clockPayload(now));
    if (!m_link.waitUntil(kReplyWait, [&] { return !m_link.received(transport).isEmpty(); })) {
        status(failed);
        return;
    }
    if (m_link.take(transport, 1) != QByteArray(1, terminal::kClockReply)) {
        status(failed);
        return;
    }
    if (transport == Transport::Serial) {
        m_link.pause(kClockSetPause);
        status(QStringLiteral("用户您好：本机与") + m_texts.device + QStringLiteral("同步时间【") +
               systemDateTime(now) + QStringLiteral("】成功"));
    } else {
        status(QStringLiteral("用户您好：本机同") + m_texts.device +
               QStringLiteral("同步时间成功。"));
    }
}

void TerminalOperations::clearTerminal() {
    if (m_busy)
        return;
    BusyGuard guard(*this);
    const Transport transport = m_settings().transport;
    if (transport == Transport::Serial) {
        if (!ensureSerialOpen(QStringLiteral("打开串口失败")))
            return;
    } else if (!m_link.isConnected()) {
        runTest();
        if (!m_link.isConnected()) {
            status(kSocketFailed);
            return;
        }
    }
    const auto number = terminalNumber();
    if (!number)
        return;
    if (!confirmErase())
        return;
    const QString prefix = QStringLiteral("用户您好：") + m_texts.device;
    m_link.clearReceived(transport);
    sendCommand(transport, *number, terminal::kErase);
    if (!m_link.waitUntil(kReplyWait, [&] { return !m_link.received(transport).isEmpty(); })) {
        status(prefix + QStringLiteral("信息删除失败."));
        return;
    }
    const bool erased = m_link.take(transport, 1) == QByteArray(1, terminal::kEraseReply);
    if (erased)
        m_lastRead.reset(); // nothing is left in the terminal that a read missed
    if (transport == Transport::Serial)
        status(prefix +
               (erased ? QStringLiteral("信息删除成功.") : QStringLiteral("信息删除失败.")));
    else
        status(prefix + (erased ? QStringLiteral("信息删除成功。")
                                : QStringLiteral("信息删除失败，请确认通讯测试是否成功。")));
}

bool TerminalOperations::confirmErase() {
    const QString question =
        QStringLiteral("您确定要删除") + m_texts.device + QStringLiteral("中所有的接送记录吗？");
    const QString caption = QStringLiteral("清除操作提示");
    if (!m_lastRead || m_lastRead->isClean())
        return m_context.services.messages.askYesNo(m_owner, question, caption);
    // swipes the last read missed or could not store would be lost for good: "否" is the default
    const QString lost =
        m_lastRead->storeFailed()
            ? QStringLiteral("清除后，这 %1 条没有保存的记录将无法恢复。").arg(m_lastRead->unstored)
            : QStringLiteral("清除后，设备中没有读入数据库的记录将无法恢复。");
    const QString warning = QStringLiteral("上次读取的结果：") + m_lastRead->outcome() +
                            QStringLiteral("。\n") + lost + QStringLiteral("\n\n") + question;
    Message box;
    box.owner = m_owner;
    box.text = warning;
    box.caption = caption;
    box.icon = QMessageBox::Warning;
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    box.defaultButton = QMessageBox::No;
    return m_context.services.messages.show(box) == QMessageBox::Yes;
}

void TerminalOperations::receive() {
    if (m_busy)
        return;
    BusyGuard guard(*this);
    const Transport transport = m_settings().transport;
    if (transport == Transport::Serial) {
        if (!ensureSerialOpen(QStringLiteral("open com failed")))
            return;
    } else if (!m_link.isConnected()) {
        runTest();
        if (!m_link.isConnected()) {
            status(kSocketFailed);
            return;
        }
    }
    std::optional<ReadReport> report;
    QList<SwipeRecord> swipes;
    bool dumpTaken = false;
    if (!readRecords(transport == Transport::Serial ? ReadRoute::serial() : ReadRoute::tcp(m_texts),
                     report, swipes, dumpTaken))
        return;
    // the terminal has said all it will: only now is anything written
    RowIdRuns written;
    if (report && !storeRead(*report, swipes, written)) {
        finishRead(*report); // nothing changed: the swipes are in the terminal only
        return;
    }
    if (dumpTaken)
        status(kReadSucceeded);
    // the read reports the rows that stay; a failure leaves the table as it was, repeats and all
    int kept = 0;
    QString removalError;
    if (removeRepeatedSwipes(m_context.dm.database(), m_table, written, &kept, &removalError)) {
        if (report)
            report->keepOnly(kept);
    } else {
        m_context.services.messages.error(m_owner, QStringLiteral("重复的记录没有删除：") +
                                                       shownError(removalError));
    }
    m_listing.close();
    if (!m_listing.open())
        m_context.services.messages.error(m_owner, shownError(m_listing.lastError()));
    if (report)
        finishRead(*report);
    Q_EMIT readFinished();
}

bool TerminalOperations::storeRead(ReadReport& report, const QList<SwipeRecord>& swipes,
                                   RowIdRuns& written) {
    if (swipes.isEmpty())
        return true;
    const StoredSwipes stored = storeSwipes(m_context.dm.database(), m_table, swipes);
    if (!stored.ok) {
        report.stored = 0;
        report.unstored = int(swipes.size());
        report.storeError = shownError(stored.error);
        return false;
    }
    report.stored = stored.written;
    written = stored.rows;
    return true;
}

void TerminalOperations::finishRead(const ReadReport& report) {
    m_lastRead = report;
    status(report.statusText()); // over TCP too, after the commands' connection texts
    // a failed count exchange has said so in its own box
    if (report.announced && !report.isClean())
        m_context.services.messages.warning(m_owner, report.statusText(), kNoticeCaption);
}

std::optional<int> TerminalOperations::readCount(const ReadRoute& route, int terminal) {
    const Transport transport = route.transport;
    const QByteArray& reply = m_link.received(transport);
    m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kCount);
    if (!m_link.waitUntil(route.countWait, [&] { return reply.size() >= route.countCharacters; }))
        return std::nullopt;
    if (route.countQuietGap > 0) // fewer digits will do once the line is quiet
        m_link.waitForBytes(transport, terminal::kSerialCountDigits, route.countQuietGap, true);
    return terminal::parseCount(m_link.take(
        transport, route.countTakesWholeReply ? int(reply.size()) : route.countCharacters));
}

bool TerminalOperations::confirmRead() {
    const QString question = QStringLiteral("用户你好：您确定要从") + m_texts.device +
                             QStringLiteral("中读取接送信息到数据库中吗？");
    if (m_context.services.messages.askYesNo(m_owner, question, QStringLiteral("操作提示")))
        return true;
    message(m_texts.readDeclined);
    return false;
}

bool TerminalOperations::prepareDump(const ReadRoute& route, int terminal) {
    const Transport transport = route.transport;
    const QByteArray& reply = m_link.received(transport);
    if (route.clearsBeforePrepare)
        m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kPrepareDump);
    if (!m_link.waitUntil(kReplyWait, [&] { return !reply.isEmpty(); })) {
        status(route.prepareSilent);
        return false;
    }
    if (m_link.take(transport, 1) != QByteArray(1, terminal::kPrepareReply)) {
        status(route.prepareRefused);
        return false;
    }
    return true; // "读取数据成功" waits until the swipes are stored
}

bool TerminalOperations::startDump(const ReadRoute& route, int terminal, int count) {
    const Transport transport = route.transport;
    const QByteArray& dump = m_link.received(transport);
    m_link.clearReceived(transport);
    sendCommand(transport, terminal, terminal::kSendDump);
    if (route.pauseBeforeDump > 0)
        m_link.pause(route.pauseBeforeDump);
    const bool begun =
        m_link.waitUntil(kReplyWait, [&] { return dump.size() >= route.dumpBegunCharacters; });
    if (begun && route.pauseAfterDumpBegun > 0)
        m_link.pause(route.pauseAfterDumpBegun);
    // the terminal sends more than the counted blocks (an end mark at least)
    const qsizetype whole = qsizetype(count) * terminal::kBlockSize + 1;
    if (begun && route.wholeDumpFirst) {
        // every arrival adds to the dump until it is long enough or the terminal falls silent
        const auto shown = connect(&m_link, &TerminalLink::arrived, this, [&] {
            Q_EMIT progress(int(std::min<qsizetype>(dump.size() / terminal::kBlockSize, count)),
                            count);
        });
        m_link.waitForBytes(transport, int(whole), kReplyWait, true);
        disconnect(shown);
    }
    if (dump.size() < terminal::kBlockSize) {
        status(route.dumpMissing);
        return false;
    }
    if (route.wholeDumpFirst && dump.size() < whole) {
        status(QStringLiteral("用户您好：数据读取长度出错,请确认设备是否连接正常"));
        return false;
    }
    return true;
}

bool TerminalOperations::isEmptyDump(const ReadRoute& route, ReadReport& report) {
    const QByteArray& dump = m_link.received(route.transport);
    if (!dump.startsWith(terminal::kEmptyDumpBlock))
        return false;
    if (!route.emptyDumpHasEndMark) {
        // a block that decodes to nothing; a late arrival still counts
        QCoreApplication::processEvents();
        return false;
    }
    const qsizetype marked = terminal::kBlockSize + 1;
    const bool ended = m_link.waitUntil(kReplyWait, [&] { return dump.size() >= marked; }) &&
                       dump.at(terminal::kBlockSize) == terminal::kEmptyDumpEnd;
    status(ended ? kReadSucceeded : kReadFailed);
    report.emptyDump = ended;
    return true;
}

bool TerminalOperations::readRecords(const ReadRoute& route, std::optional<ReadReport>& report,
                                     QList<SwipeRecord>& swipes, bool& dumpTaken) {
    const Transport transport = route.transport;
    const auto number = terminalNumber();
    if (!number)
        return false;
    if (!confirmRead())
        return true;
    const auto announced = readCount(route, *number);
    report.emplace().announced = announced;
    if (!announced) {
        m_context.services.messages.info(m_owner, route.countFailed, QStringLiteral("ZLV "));
        return true;
    }
    if (*announced == 0) {
        m_context.services.messages.info(m_owner, route.countEmpty, QStringLiteral("ZLV"));
        return true;
    }
    const int count = terminal::blocksToRead(*announced);
    if (!prepareDump(route, *number) || !startDump(route, *number, count) ||
        isEmptyDump(route, *report))
        return true;

    // the swipes are kept in memory while the terminal talks: nothing is written (no transaction,
    // no lock) until it has said all it will
    DumpDecoder decoder(century());
    bool complete = true;
    for (m_blocksRead = 0; m_blocksRead < count;) {
        // a terminal slower than the reader: wait for the rest of the block
        if (!m_link.waitForBytes(transport, terminal::kBlockSize, kReplyWait)) {
            complete = false;
            break;
        }
        if (const auto swipe = decoder.take(m_link.take(transport, terminal::kBlockSize)))
            swipes.append(*swipe);
        ++m_blocksRead;
        if (m_blocksRead % kEventsEveryBlocks == 0 || m_blocksRead == count) {
            Q_EMIT progress(m_blocksRead, count);
            QCoreApplication::processEvents();
        }
    }
    report->blocksRead = m_blocksRead;
    report->undecodable = decoder.undecodable();
    if (!complete) {
        status(kReadFailed);
        return true;
    }
    // an under-counted terminal sends more blocks than it announced
    m_link.waitForBytes(transport, kSurplusLimit, kSurplusQuietGap, true);
    report->unread = int(m_link.received(transport).size() / terminal::kBlockSize);
    dumpTaken = true;
    return true;
}

} // namespace zlv
