#pragma once

#include "readreport.h"
#include "swipetable.h"
#include "terminallink.h"
#include "terminalworker.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace zlv {

class Dataset;
class TerminalTalk;
struct AppContext;
struct TakenDump;

// The texts of the terminal operations that differ between the pick-up window and the staff
// attendance window: the device's name and the message shown when a read is declined.
struct OperationTexts {
    QString device;       // "接送设备" or "考勤设备"
    QString readDeclined; // "没有读取数据!" or "NO READ!"

    static OperationTexts pickUp();
    static OperationTexts attendance();
};

// What the window's controls say when an operation starts.
struct LinkSettings {
    TerminalLink::Transport transport = TerminalLink::Transport::Serial;
    QString portName;     // the serial port box
    QString terminalText; // the terminal number box
};

// The four terminal operations (communication test, clock setting, clearing, reading) over
// either transport, with every text they show. Status texts leave through statusText; the
// window disables its terminal buttons while busy().
//
// The talk with the terminal runs on the terminal's thread (TerminalWorker), so the window
// stays responsive. An operation starts here, hands each exchange to that thread and goes on,
// here, when the exchange's result comes back: questions, boxes and the database stay on this
// thread. What the talk says on the way (status texts, progress, the time-out box) arrives in
// the order it was said, a box holding back what comes after it until it is answered.
class TerminalOperations : public QObject, private TalkListener {
    Q_OBJECT
public:
    // basic: the dataset holding the terminal's host (equipip) and port (equipport).
    // listing: the window's listing dataset, opened again after a read.
    TerminalOperations(AppContext& context, QWidget* owner, const SwipeTable& table,
                       Dataset& listing, OperationTexts texts);
    ~TerminalOperations() override;

    void setSettings(std::function<LinkSettings()> settings) { m_settings = std::move(settings); }
    [[nodiscard]] bool busy() const { return m_busy; }
    // The TCP connection, as the terminal's thread last told it.
    [[nodiscard]] bool isConnected() const { return m_connected; }
    // The terminal's thread runs, holding the link.
    [[nodiscard]] bool isLinkOpen() const { return m_worker.isRunning(); }

    // Each starts the operation and returns; busyChanged(false) says it ended.
    void communicationTest();
    void clearTerminal();
    void setClock();
    // Takes every swipe from the terminal into memory first; only then are they written, all
    // or none, in one short transaction, and the repeats removed in a step of their own, so no
    // other seat waits for the terminal's line. Then the listing is opened again.
    void receive();

    // Ends the operation that runs, stores nothing of a read not yet stored (its swipes stay in
    // the terminal), closes the link and joins the terminal's thread. The next operation opens
    // the link anew.
    void stop();

    // The latest read in this window that got as far as asking for the count.
    const std::optional<ReadReport>& lastRead() const { return m_lastRead; }

Q_SIGNALS:
    void statusText(const QString& text);
    void busyChanged(bool busy);
    void progress(int blocksRead, int count);
    // A read has stored what it got, removed repeated swipes and reopened the listing (not
    // after a read whose swipes the database refused: nothing changed).
    void readFinished();

private:
    using Step = std::function<void()>;
    // How the link is made ready before an operation talks: the message when the serial line
    // does not open, and whether a failed connection over TCP is told once more.
    struct LinkPrelude {
        QString serialFailed;
        bool tellsSocketFailed;
    };

    // TalkListener, called on the terminal's thread.
    void statusSaid(const QString& text) override;
    void progressMade(int blocksRead, int count) override;
    void waitTimedOut() override;
    void connectionChanged(bool connected) override;

    [[nodiscard]] bool begin(); // false while another operation runs
    void end();
    // Runs the talk on the terminal's thread; the step it returns runs here, after everything
    // the talk said.
    void onTerminal(std::function<Step(TerminalTalk&)> talk);
    void say(Step step); // from the terminal's thread, in order
    void replay(Step step);

    void whenLinkReady(const LinkPrelude& prelude, Step then);
    void runTest(std::function<void(bool connected)> then);
    void testSocket(std::function<void(bool connected)> then);
    void erase(int terminal);
    // Enters an erasure in the change log with what the last read said.
    void logErase(int terminal);
    // Stores a read's swipes from terminal `terminal` (none for a read the user declined).
    void storeDump(std::optional<ReadReport> report, const TakenDump& dump, int terminal);
    std::optional<int> terminalNumber();
    void showStatus(const QString& text) { Q_EMIT statusText(text); }
    void message(const QString& text);
    QString hostPortText() const;
    // Writes the swipes read in one transaction; false when the database took none (the report
    // then says how many and why). `written` receives the identities of the rows stored.
    bool storeRead(ReadReport& report, const QList<SwipeRecord>& swipes, RowIdRuns& written);
    void finishRead(const ReadReport& report);
    bool confirmRead(); // the user agreed to read; false after the "declined" text
    bool confirmErase();
    int century() const;

    AppContext& m_context;
    QPointer<QWidget> m_owner;
    SwipeTable m_table;
    Dataset& m_listing;
    OperationTexts m_texts;
    std::function<LinkSettings()> m_settings;
    bool m_busy = false;
    TerminalLink::Transport m_transport = TerminalLink::Transport::Serial; // of the operation
    bool m_connected = false;
    std::optional<ReadReport> m_lastRead;
    QObject m_said; // receives what the terminal's thread says
    QList<Step> m_pending;
    bool m_replaying = false;
    TerminalWorker m_worker; // last: stopped before the rest goes
};

} // namespace zlv
