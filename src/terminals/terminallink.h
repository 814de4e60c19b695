#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>
#include <functional>

class QWidget;

namespace zlv {

class MessageService;
class TimeSource;

// A window's link to one card terminal: a serial line (9600 8N1, no flow control) and a TCP
// connection, the bytes each has received, and the waits of an exchange.
//
// A wait runs a local event loop, so the window stays responsive and socket events are handled
// inside it; its time-out shows the time-out box. Every interval passes through the time source.
class TerminalLink : public QObject {
    Q_OBJECT
public:
    enum class Transport { Serial, Tcp };

    TerminalLink(MessageService& messages, const TimeSource& time, QWidget* owner);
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

    // Writes the bytes one per write.
    void send(Transport transport, const QByteArray& bytes);

    // Waits until the condition holds; false after the time-out, which shows the time-out box
    // unless quiet.
    bool waitUntil(int milliseconds, const std::function<bool()>& condition, bool quiet = false);
    // Waits until at least count bytes have arrived, the time-out counting from the latest
    // arrival (a line that keeps delivering is waited for).
    bool waitForBytes(Transport transport, int count, int milliseconds, bool quiet = false);
    // A fixed pause: the window repaints but takes no input.
    void pause(int milliseconds);

Q_SIGNALS:
    // "不能连接IP:..." after a failed connection attempt.
    void socketError(const QString& statusText);
    void arrived();

private:
    MessageService& m_messages;
    const TimeSource& m_time;
    QPointer<QWidget> m_owner;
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
