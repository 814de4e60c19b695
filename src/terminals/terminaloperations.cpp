/*
 * Runs the terminal operations as chains of steps that change threads: checks and questions happen
 * on the window's thread, onTerminal() posts the exchange to the worker, and the Step it returns
 * comes back through say() and replay() to carry on. begin() sets m_busy, which bars a second
 * operation, and the chain must lead to end(), which clears it. stop() breaks a chain and drops
 * its queued steps. A receive writes to the database after the talk is over, then removes repeats
 * and reopens the listing; its report stays in m_lastRead, where the erase question and the change
 * log find it.
 */
#include "terminaloperations.h"

#include "app/appcontext.h"
#include "store/changelog.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/dataset.h"
#include "terminaltalk.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <tuple>

namespace zlv {
namespace {

using Transport = TerminalLink::Transport;

const QString kSocketFailed =
    QStringLiteral("用户您好：与接送创建Socket失败，请确认连线是否正确，通讯测试是否成功。");
const QString kReadSucceeded = QStringLiteral("用户您好：读取数据成功");

const QString kTerminalNumberInvalid = QStringLiteral("机器号须为 0–99 的整数");
const QString kPortInvalid = QStringLiteral("端口号须为 0–65535 的整数");
const QString kNoticeCaption = QStringLiteral("提示信息");

// A failure's text as the database gave it; a failure is never shown as an empty box.
QString shownError(const QString& error) {
    const QString text = error.trimmed();
    return text.isEmpty() ? QStringLiteral("数据库没有说明原因") : text;
}

// Blanks around the number are allowed: " 42 " gives 42. Empty text, "4x" and numbers beyond int
// give nullopt. "-5" is accepted, so callers check the range themselves.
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

// The worker gets this object as its listener, so the TalkListener methods below are called from
// the terminal's thread.
TerminalOperations::TerminalOperations(AppContext& context, QWidget* owner, const SwipeTable& table,
                                       Dataset& listing, OperationTexts texts)
    : m_context(context)
    , m_owner(owner)
    , m_table(table)
    , m_listing(listing)
    , m_texts(std::move(texts))
    , m_worker(context.services.time, *this) {}

TerminalOperations::~TerminalOperations() {
    stop(); // the thread says nothing more to an object that is going
}

// What the talk says --------------------------------------------------------------------------

void TerminalOperations::statusSaid(const QString& text) {
    // The text is captured by value because the step runs later, on the window's thread, where
    // widgets may be touched.
    say([this, text] { showStatus(text); });
}

void TerminalOperations::progressMade(int blocksRead, int count) {
    say([this, blocksRead, count] { Q_EMIT progress(blocksRead, count); });
}

void TerminalOperations::waitTimedOut() {
    say([this] {
        m_context.services.messages.info(m_owner, timeOutText(), QStringLiteral("友情提示"));
    });
}

void TerminalOperations::connectionChanged(bool connected) {
    // Set when the step is replayed, so it trails the link's own state; whenLinkReady() therefore
    // asks the terminal and not this flag.
    say([this, connected] { m_connected = connected; });
}

void TerminalOperations::say(Step step) {
    // Posted to m_said and not to this object, so that stop() can remove these steps without
    // touching other events queued for the object. Queued delivery keeps the order in which the
    // talk spoke.
    QMetaObject::invokeMethod(
        &m_said, [this, step = std::move(step)]() mutable { replay(std::move(step)); },
        Qt::QueuedConnection);
}

void TerminalOperations::replay(Step step) {
    // a box shown by one step runs the event loop: what arrives meanwhile waits its turn
    m_pending.append(std::move(step));
    // If step A opens a box whose event loop delivers B and C, the nested calls append them and
    // return here; the outer loop runs B and then C once A is done.
    if (m_replaying)
        return;
    m_replaying = true;
    // A step leaves the list before it runs, so a stop() called from inside it can clear the list
    // without destroying the step being executed.
    while (!m_pending.isEmpty())
        m_pending.takeFirst()();
    m_replaying = false;
}

// Runs the talk on the terminal's thread and its returned Step back on the window's. Settings and
// dataset values must be read before the call and captured by value, as hostPort is here. The
// result is posted last, so it is handled after the statuses and progress the talk sent.
void TerminalOperations::onTerminal(std::function<Step(TerminalTalk&)> talk) {
    if (!m_busy)
        return; // the operation was stopped while it asked the user
    const QString hostPort = m_transport == Transport::Tcp ? hostPortText() : QString();
    m_worker.post([this, hostPort, talk = std::move(talk)](TerminalLink& link) {
        TerminalTalk terminal(link, *this, hostPort);
        say(talk(terminal));
    });
}

// Operations ----------------------------------------------------------------------------------

bool TerminalOperations::begin() {
    if (m_busy)
        return false;
    m_busy = true;
    // Fixed for the whole operation: switching the transport on the page midway does not affect
    // it. The port name and the terminal number are read later, when a step needs them.
    m_transport = m_settings().transport;
    Q_EMIT busyChanged(true);
    return true;
}

// Does nothing when idle, so a step that finishes after stop() sends no second busyChanged.
void TerminalOperations::end() {
    if (!m_busy)
        return;
    m_busy = false;
    Q_EMIT busyChanged(false);
}

void TerminalOperations::stop() {
    // Comes before the clearing below, because a talk still under way could post another step into
    // an emptied queue.
    m_worker.stop();
    // what the stopped talk said and its result are dropped: nothing of it is stored
    QCoreApplication::removePostedEvents(&m_said, QEvent::MetaCall);
    // Steps wait in two places: as posted events, removed above, and in this list once replay()
    // has received them. m_replaying is left alone: a loop still running finds the list empty and
    // resets it.
    m_pending.clear();
    m_connected = false;
    end();
}

void TerminalOperations::message(const QString& text) {
    m_context.services.messages.info(m_owner, text, QApplication::applicationName());
}

// Reads a dataset and so belongs on the window's thread; onTerminal() builds the text before it
// posts the talk.
QString TerminalOperations::hostPortText() const {
    Dataset& basic = *m_context.dm.terminals.linkSettings;
    return QStringLiteral("连接到IP: ") + basic.value(QStringLiteral("equipip")).toString() +
           QStringLiteral(" 端口:") + basic.value(QStringLiteral("equipport")).toString();
}

// Shows the warning itself, so on nullopt a caller just ends the operation. Leading zeros do no
// harm: "07" gives 7.
std::optional<int> TerminalOperations::terminalNumber() {
    const QString text = m_settings().terminalText;
    const auto number = decimal(text);
    if (!number || !terminal::isFrameableTerminal(*number)) {
        m_context.services.messages.warning(m_owner, kTerminalNumberInvalid, kNoticeCaption);
        return std::nullopt;
    }
    return number;
}

// The leading digits of the year: 2031 / 100 gives 20, 2100 / 100 gives 21.
int TerminalOperations::century() const {
    return m_context.services.time.now().date().year() / 100;
}

// Calls then with the link up and the operation still busy, so then must see to end() itself; on
// failure end() is called here. Over TCP a standing connection is used again, otherwise the whole
// communication test runs first.
void TerminalOperations::whenLinkReady(const LinkPrelude& prelude, Step then) {
    if (m_transport == Transport::Serial) {
        const QString port = m_settings().portName;
        onTerminal([this, port, prelude, then](TerminalTalk& terminal) -> Step {
            const bool open = terminal.ensureSerialOpen(port);
            return [this, open, prelude, then] {
                if (open)
                    return then();
                message(prelude.serialFailed);
                end();
            };
        });
        return;
    }
    onTerminal([this, prelude, then](TerminalTalk& terminal) -> Step {
        if (terminal.isConnected())
            return then;
        return [this, prelude, then] {
            runTest([this, prelude, then](bool connected) {
                if (connected)
                    return then();
                // The test has already told of its failure in its own way; setClock() leaves it at
                // that, clearing and receiving add this text.
                if (prelude.tellsSocketFailed)
                    showStatus(kSocketFailed);
                end();
            });
        };
    });
}

// Hands the outcome to then, which has to end the operation. The serial test consists of opening
// the port. The TCP test drops the present connection and makes a new one, so that a changed host
// or port takes effect.
void TerminalOperations::runTest(std::function<void(bool)> then) {
    if (m_transport == Transport::Serial) {
        const QString portName = m_settings().portName;
        onTerminal([this, portName, then](TerminalTalk& terminal) -> Step {
            const auto opening = terminal.openSerial(portName);
            const QString openName = terminal.openSerialName();
            return [this, portName, then, opening, openName] {
                const QString port = QStringLiteral("用户您好：串口") + portName;
                switch (opening) {
                case TerminalTalk::SerialOpening::AlreadyOpen:
                    // Names the port the link really holds open, not the one chosen in the
                    // settings.
                    showStatus(QStringLiteral("用户您好：串口") + openName +
                               QStringLiteral("已经成功打开"));
                    return then(true);
                case TerminalTalk::SerialOpening::Opened:
                    showStatus(port + QStringLiteral("成功打开"));
                    return then(true);
                case TerminalTalk::SerialOpening::Failed:
                    showStatus(port + QStringLiteral("初始化失败，该串口不存在"));
                    return then(false);
                }
            };
        });
        return;
    }

    // testSocket() reads host and port from this dataset, so it is opened and a pending edit
    // posted first. A failed post is shown, but the test goes on with the values the dataset then
    // holds.
    Dataset& basic = *m_context.dm.terminals.linkSettings;
    if (!basic.isActive())
        std::ignore = basic.open();         // without the row the link uses the boxes' defaults
    if (basic.isEditing() && !basic.post()) // the host and port the user typed are saved
        m_context.services.messages.error(m_owner, basic.lastError());
    // Dropping is a talk of its own, so the end of the old connection is replayed before the new
    // attempt starts.
    onTerminal([this, then](TerminalTalk& terminal) -> Step {
        terminal.dropConnection();
        return [this, then] { testSocket(then); };
    });
}

void TerminalOperations::testSocket(std::function<void(bool)> then) {
    Dataset& basic = *m_context.dm.terminals.linkSettings;
    const QString host = basic.value(QStringLiteral("equipip")).toString();
    const QString portText = basic.value(QStringLiteral("equipport")).toString();
    // Stays empty when host or port is missing; terminal.connect() is then called without an
    // address.
    std::optional<TerminalTalk::Endpoint> endpoint;
    if (!host.isEmpty() && !portText.isEmpty()) {
        const auto port = decimal(portText);
        // Must come before the cast to quint16, which would turn 70000 into 4464.
        if (!port || *port < 0 || *port > 65535) {
            m_context.services.messages.warning(m_owner, kPortInvalid, kNoticeCaption);
            return then(false);
        }
        endpoint = TerminalTalk::Endpoint{host, quint16(*port)};
    }
    onTerminal([this, endpoint, then](TerminalTalk& terminal) -> Step {
        const bool connected = terminal.connect(endpoint);
        return [this, connected, then] {
            showStatus(hostPortText() +
                       (connected ? QStringLiteral(" 成功.") : QStringLiteral(" 失败.")));
            then(connected);
        };
    });
}

void TerminalOperations::communicationTest() {
    if (!begin())
        return;
    // runTest() has shown the result, so nothing but the end is left.
    runTest([this](bool) { end(); });
}

void TerminalOperations::setClock() {
    if (!begin())
        return;
    whenLinkReady({QStringLiteral("open com failed"), false}, [this] {
        const auto number = terminalNumber();
        if (!number)
            return end();
        const Transport transport = m_transport;
        // Taken once the link is ready and the number checked, so the time spent on connecting
        // does not make it stale.
        const QDateTime now = m_context.services.time.now();
        onTerminal([this, transport, number, now](TerminalTalk& terminal) -> Step {
            terminal.setClock(transport, *number, now, m_texts.device);
            return [this] { end(); };
        });
    });
}

void TerminalOperations::clearTerminal() {
    if (!begin())
        return;
    whenLinkReady({QStringLiteral("打开串口失败"), true}, [this] {
        const auto number = terminalNumber();
        // The number is checked first, so nobody is asked to confirm an erase that cannot be sent.
        if (!number || !confirmErase())
            return end();
        erase(*number);
    });
}

void TerminalOperations::erase(int terminal) {
    const Transport transport = m_transport;
    onTerminal([this, transport, terminal](TerminalTalk& talk) -> Step {
        const bool erased = talk.erase(transport, terminal, m_texts.device);
        return [this, erased, terminal] {
            // The log entry quotes m_lastRead and so has to be written before the reset. After a
            // failed erase the report stays, and the next confirmErase() can still warn.
            if (erased) {
                logErase(terminal);
                m_lastRead.reset(); // nothing is left in the terminal that a read missed
            }
            end();
        };
    });
}

void TerminalOperations::logErase(int terminal) {
    const QString lastRead = m_lastRead
                                 ? QStringLiteral("上次读取的结果：") + m_lastRead->statusText()
                                 : QStringLiteral("本次没有读取过");
    const ChangeEntry entry{
        m_table.name, QString::number(terminal), ChangeAction::Erased, {}, lastRead};
    // The terminal is already empty by now: a failed entry is shown, but nothing is undone.
    if (const QString error = m_context.dm.database().changeLog().write(entry); !error.isEmpty())
        m_context.services.messages.error(m_owner,
                                          QStringLiteral("操作记录没有保存：") + shownError(error));
}

bool TerminalOperations::confirmErase() {
    const QString question =
        QStringLiteral("您确定要删除") + m_texts.device + QStringLiteral("中所有的接送记录吗？");
    const QString caption = QStringLiteral("清除操作提示");
    // No report exists before the first read and after a successful erase. Then, as after a clean
    // read, the plain question is enough.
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
    // Anything but Yes, closing the box included, leaves the terminal's records alone.
    return m_context.services.messages.show(box) == QMessageBox::Yes;
}

void TerminalOperations::receive() {
    if (!begin())
        return;
    whenLinkReady({QStringLiteral("open com failed"), true}, [this] {
        const auto number = terminalNumber();
        if (!number)
            return end();
        // A refusal still goes through storeDump(), with no report and no swipes: repeats are
        // removed, the listing is reopened and the operation ends there.
        if (!confirmRead())
            return storeDump(std::nullopt, {}, *number);
        const ReadRoute route =
            m_transport == Transport::Serial ? ReadRoute::serial() : ReadRoute::tcp(m_texts.device);
        const int century = this->century();
        onTerminal([this, route, number, century](TerminalTalk& terminal) -> Step {
            // Shared because the step is handed on through several holders before it runs; the
            // swipes themselves are not copied along.
            auto dump = std::make_shared<const TakenDump>(terminal.read(route, *number, century));
            return [this, route, dump, readFrom = *number] {
                ReadReport report;
                report.announced = dump->announced;
                // Three cases: no value means the count exchange failed, 0 means the terminal
                // announced nothing, a higher count needs no box. All three go on to storeDump(),
                // which ends the operation.
                if (!dump->announced)
                    m_context.services.messages.info(m_owner, route.countFailed,
                                                     QStringLiteral("ZLV "));
                else if (*dump->announced == 0)
                    m_context.services.messages.info(m_owner, route.countEmpty,
                                                     QStringLiteral("ZLV"));
                report.blocksRead = dump->blocksRead;
                report.undecodable = dump->undecodable;
                report.unread = dump->unread;
                report.emptyDump = dump->emptyDump;
                storeDump(report, *dump, readFrom);
            };
        });
    });
}

bool TerminalOperations::confirmRead() {
    const QString question = QStringLiteral("用户你好：您确定要从") + m_texts.device +
                             QStringLiteral("中读取接送信息到数据库中吗？");
    if (m_context.services.messages.askYesNo(m_owner, question, QStringLiteral("操作提示")))
        return true;
    message(m_texts.readDeclined);
    return false;
}

// The last leg of a receive: store, remove repeats, reopen the listing, report, end. An empty
// report means the user declined the read.
void TerminalOperations::storeDump(std::optional<ReadReport> report, const TakenDump& dump,
                                   int terminal) {
    if (!m_busy)
        return; // stopped while a box was open (the program quitting): nothing is written
    // the terminal has said all it will: only now is anything written
    RowIdRuns written;
    // On failure the listing is not reopened and readFinished is not sent.
    if (report && !storeRead(*report, dump.swipes, written)) {
        finishRead(*report); // nothing changed: the swipes are in the terminal only
        return end();
    }
    if (dump.dumpTaken)
        showStatus(kReadSucceeded);
    // the read reports the rows that stay; a failure leaves the table as it was, repeats and all
    int kept = 0;
    QString removalError;
    Database& db = m_context.dm.database();
    const bool removed = report ? removeRepeatsOfRead(db, m_table, written, terminal,
                                                      report->stored, &kept, &removalError)
                                : removeRepeatedSwipes(db, m_table, written, &kept, &removalError);
    // If 10 rows were stored and 3 of them were repeats, kept is 7 and the report is cut to 7. If
    // the removal fails, the report keeps its 10 and the work goes on.
    if (removed) {
        if (report)
            report->keepOnly(kept);
    } else {
        m_context.services.messages.error(m_owner, QStringLiteral("重复的记录没有删除：") +
                                                       shownError(removalError));
    }
    // The rows were written through the database and not through this dataset, so it has to be
    // read anew to show them.
    m_listing.close();
    if (!m_listing.open())
        m_context.services.messages.error(m_owner, shownError(m_listing.lastError()));
    if (report)
        finishRead(*report);
    // Sent while m_busy is still set: a directly connected slot that tries to start another
    // operation is turned away by begin().
    Q_EMIT readFinished();
    end();
}

bool TerminalOperations::storeRead(ReadReport& report, const QList<SwipeRecord>& swipes,
                                   RowIdRuns& written) {
    // Nothing to store counts as success, and written stays empty.
    if (swipes.isEmpty())
        return true;
    const StoredSwipes stored = storeSwipes(m_context.dm.database(), m_table, swipes);
    // The batch counts as a whole: if storing 25 swipes fails, stored is 0 and unstored 25, the
    // number confirmErase() later names.
    if (!stored.ok) {
        report.stored = 0;
        report.unstored = int(swipes.size());
        report.storeError = shownError(stored.error);
        return false;
    }
    report.stored = stored.written;
    // Tells the removal of repeats which rows this read added.
    written = stored.rows;
    return true;
}

void TerminalOperations::finishRead(const ReadReport& report) {
    // Kept before the warning opens, because the box runs the event loop and the result should
    // already be in place. A clean read gets the status text alone.
    m_lastRead = report;
    showStatus(report.statusText()); // over TCP too, after the commands' connection texts
    // a failed count exchange has said so in its own box
    if (report.announced && !report.isClean())
        m_context.services.messages.warning(m_owner, report.statusText(), kNoticeCaption);
}

} // namespace zlv
