#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QSerialPort>
#include <QTcpSocket>
#include <atomic>
#include <functional>

namespace zlv {

class TimeSource;

// What the talk with a terminal tells the window while it runs on the terminal's thread. The
// window receives each in the order it was said.
class TalkListener {
public:
    virtual ~TalkListener() = default;
    virtual void statusSaid(const QString& text) = 0;
    virtual void progressMade(int blocksRead, int count) = 0;
    // A wait ran out: the time-out box.
    virtual void waitTimedOut() = 0;
    virtual void connectionChanged(bool connected) = 0;
};

// A window's link to one card terminal: a serial line (9600 8N1, no flow control) and a TCP
// connection, the bytes each has received, and the waits of an exchange.
//
// The link lives on the terminal's thread and is used there only. A wait blocks that thread and
// takes what arrives meanwhile; it gives up within a few milliseconds when the talk is stopped
// (a connection under way is awaited whole), without the time-out box. Every interval passes
// through the time source.
class TerminalLink : public QObject {
    Q_OBJECT
public:
    enum class Transport { Serial, Tcp };

    TerminalLink(const TimeSource& time, const std::atomic_bool& stopping, TalkListener& listener);
    ~TerminalLink() override;

    // Serial line. The port name is a device name from the machine's list or a device path.
    static QStringList serialPortNames();
    bool openSerial(const QString& portName);
    bool isSerialOpen() const { return m_serial.isOpen(); }
    QString openSerialName() const { return m_serialName; }

    // TCP: Connected follows the socket's connect and disconnect events.
    void connectTo(const QString& host, quint16 port);
    void disconnectSocket();
    bool isSocketActive() const { return m_socket.state() != QAbstractSocket::UnconnectedState; }
    bool isConnected() const { return m_connected; }

    // What has arrived on a transport and not been taken yet.
    const QByteArray& received(Transport transport) const;
    void clearReceived(Transport transport);
    QByteArray take(Transport transport, int count);
    // Takes what has arrived on the transport, without waiting.
    void collect(Transport transport);

    // Writes the bytes one per write.
    void send(Transport transport, const QByteArray& bytes);

    // Waits until the condition holds; false after the time-out, which shows the time-out box
    // unless quiet, or when the talk is stopped.
    bool waitUntil(Transport transport, int milliseconds, const std::function<bool()>& condition,
                   bool quiet = false);
    // Waits until at least count bytes have arrived, the time-out counting from the latest
    // arrival (a line that keeps delivering is waited for); arrived runs after each arrival.
    bool waitForBytes(Transport transport, int count, int milliseconds, bool quiet = false,
                      const std::function<void()>& arrived = {});
    // A fixed pause; what arrives meanwhile is taken.
    void pause(Transport transport, int milliseconds);

    bool stopping() const { return m_stopping; }

private:
    void setConnected(bool connected);
    // Waits a short while, at most until the deadline, for something to happen on the
    // transport.
    void poll(Transport transport, const QDeadlineTimer& deadline);

    const TimeSource& m_time;
    const std::atomic_bool& m_stopping;
    TalkListener& m_listener;
    QSerialPort m_serial;
    QString m_serialName;
    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port = 0;
    bool m_connected = false;
    QByteArray m_serialIn;
    QByteArray m_replyText;
};

QString timeOutText();

} // namespace zlv
