#pragma once

#include "readreport.h"
#include "swipetable.h"
#include "terminallink.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

namespace zlv {

class Dataset;
struct AppContext;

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
    QString portName;     // ComComboBox1
    QString terminalText; // EquipNum
};

// The four terminal operations (communication test, clock setting, clearing, reading) over
// either transport, with every text they show. Status texts leave through statusText; the
// window disables its terminal buttons while busy() and keeps itself open.
class TerminalOperations : public QObject {
    Q_OBJECT
public:
    // basic: the dataset holding the terminal's host (equipip) and port (equipport).
    // listing: the window's listing dataset, opened again after a read.
    TerminalOperations(AppContext& context, QWidget* owner, const SwipeTable& table,
                       Dataset& listing, OperationTexts texts);
    ~TerminalOperations() override;

    void setSettings(std::function<LinkSettings()> settings) { m_settings = std::move(settings); }
    TerminalLink& link() { return m_link; }
    bool busy() const { return m_busy; }

    void communicationTest();
    void clearTerminal();
    void setClock();
    // Takes every swipe from the terminal into memory first; only then are they written, all
    // or none, in one short transaction, and the repeats removed in a step of their own, so no
    // other seat waits for the terminal's line. Then the listing is opened again.
    void receive();

    // Blocks read so far, of the count, during a dump.
    int blocksRead() const { return m_blocksRead; }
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
    class BusyGuard;

    bool runTest(); // the communication test; false when the operation that ran it ends
    bool ensureSerialOpen(const QString& failureMessage);
    std::optional<int> terminalNumber();
    void status(const QString& text) { Q_EMIT statusText(text); }
    void message(const QString& text);
    QString hostPortText() const;

    // A read is one routine over both transports; ReadRoute holds where they differ.
    struct ReadRoute;
    // False when the terminal number is not one; report is set once the count was asked for.
    // `swipes` receives the swipes decoded from the dump, nothing being written yet; `dumpTaken`
    // whether the terminal sent every block it was asked for.
    bool readRecords(const ReadRoute& route, std::optional<ReadReport>& report,
                     QList<SwipeRecord>& swipes, bool& dumpTaken);
    // Writes the swipes read in one transaction; false when the database took none (the report
    // then says how many and why). `written` receives the identities of the rows stored.
    bool storeRead(ReadReport& report, const QList<SwipeRecord>& swipes, RowIdRuns& written);
    void finishRead(const ReadReport& report);
    std::optional<int> readCount(const ReadRoute& route, int terminal);
    bool confirmRead(); // the user agreed to read; false after the "declined" text
    bool confirmErase();
    bool prepareDump(const ReadRoute& route, int terminal);
    bool startDump(const ReadRoute& route, int terminal, int count);
    bool isEmptyDump(const ReadRoute& route, ReadReport& report); // the dump holds nothing
    int century() const;

    void sendCommand(TerminalLink::Transport transport, int terminal, char letter);

    AppContext& m_context;
    QPointer<QWidget> m_owner;
    SwipeTable m_table;
    Dataset& m_listing;
    OperationTexts m_texts;
    TerminalLink m_link;
    std::function<LinkSettings()> m_settings;
    bool m_busy = false;
    int m_blocksRead = 0;
    std::optional<ReadReport> m_lastRead;
};

} // namespace zlv
