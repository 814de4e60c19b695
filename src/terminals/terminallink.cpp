/*
 * Moves bytes between the terminal's thread and a serial port or TCP socket, and supplies the
 * blocking waits an exchange is built on. readyRead handlers append what arrives to one buffer per
 * transport; as no event loop runs during a talk, they are called while poll() waits on the
 * device. The waits, pause() and collect() all go through poll(), and the buffers are emptied by
 * take() or clearReceived(). A shared stop flag, looked at between two polls, ends a wait early.
 */
#include "terminallink.h"

#include "app/services.h"

#include <QDeadlineTimer>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>

namespace zlv {
namespace {

// The longest a wait goes without looking whether the talk was stopped.
constexpr int kPollSlice = 20;

} // namespace

QString timeOutText() {
    return QStringLiteral("通讯超时，请检查硬件设备是否正确连接");
}

// The three references are kept, not copied, so their objects must outlive the link; the
// destructor may still call the listener.
TerminalLink::TerminalLink(const TimeSource& time, const std::atomic_bool& stopping,
                           TalkListener& listener)
    : m_time(time)
    , m_stopping(stopping)
    , m_listener(listener) {
    connect(&m_serial, &QSerialPort::readyRead, this, [this] { m_serialIn += m_serial.readAll(); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] { setConnected(true); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { setConnected(false); });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_replyText += m_socket.readAll(); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Qt raises the error before disconnected(), so the flag is still true when a standing
        // connection breaks and false when an attempt fails.
        if (m_connected)
            return; // a dropped connection is reported by the disconnect event
        m_listener.statusSaid(QStringLiteral("不能连接IP:") + m_host + QStringLiteral(" 端口:") +
                              QString::number(m_port));
    });
}

TerminalLink::~TerminalLink() {
    // With its signals cut first, abort() can no longer reach setConnected(); a standing
    // connection is then reported as ended once, directly.
    m_socket.disconnect(this);
    m_socket.abort();
    if (m_connected)
        m_listener.connectionChanged(false);
}

QStringList TerminalLink::serialPortNames() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names << port.portName();
    // Plain string order: COM10 comes before COM2.
    names.sort();
    return names;
}

bool TerminalLink::openSerial(const QString& portName) {
    m_serial.setPortName(portName);
    if (!m_serial.open(QIODevice::ReadWrite))
        return false;
    // The chain stops at the first refused setting, and the port is closed again so that no
    // half-configured line stays open.
    const bool configured =
        m_serial.setBaudRate(QSerialPort::Baud9600) && m_serial.setDataBits(QSerialPort::Data8) &&
        m_serial.setParity(QSerialPort::NoParity) && m_serial.setStopBits(QSerialPort::OneStop) &&
        m_serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_serial.close();
        return false;
    }
    m_serialName = portName;
    // Bytes from an earlier opening must not pass for a reply.
    m_serialIn.clear();
    return true;
}

void TerminalLink::connectTo(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
    m_socket.connectToHost(host, port);
}

// abort() may already have led to setConnected(false) through the disconnected signal; the second
// call then finds no change, and the listener hears of it once.
void TerminalLink::disconnectSocket() {
    m_socket.abort();
    setConnected(false);
}

void TerminalLink::setConnected(bool connected) {
    if (m_connected == connected)
        return;
    m_connected = connected;
    m_listener.connectionChanged(connected);
}

// Refers to the live buffer, which grows while a wait runs; waitForBytes() relies on that.
const QByteArray& TerminalLink::received(Transport transport) const {
    return transport == Transport::Serial ? m_serialIn : m_replyText;
}

void TerminalLink::clearReceived(Transport transport) {
    if (transport == Transport::Serial) {
        if (m_serial.isOpen()) {
            // Input still held by the driver or the port object would otherwise be appended to the
            // emptied buffer at the next readyRead. The port must be open for this.
            m_serial.clear(QSerialPort::Input);
            m_serial.readAll();
        }
        m_serialIn.clear();
    } else {
        m_replyText.clear();
    }
}

QByteArray TerminalLink::take(Transport transport, int count) {
    QByteArray& buffer = transport == Transport::Serial ? m_serialIn : m_replyText;
    // Gives what there is if less has arrived: with 5 bytes buffered and a count of 8, 5 are
    // returned and the buffer is empty.
    const QByteArray taken = buffer.left(count);
    buffer.remove(0, taken.size());
    return taken;
}

void TerminalLink::collect(Transport transport) {
    poll(transport, QDeadlineTimer(0));
}

void TerminalLink::send(Transport transport, const QByteArray& bytes) {
    QIODevice& device = transport == Transport::Serial ? static_cast<QIODevice&>(m_serial)
                                                       : static_cast<QIODevice&>(m_socket);
    // Bytes for a closed device are dropped without a report.
    if (!device.isOpen())
        return;
    for (const char byte : bytes)
        device.write(&byte, 1);
    // no event loop runs while the talk goes on: the bytes leave now
    if (transport == Transport::Serial)
        m_serial.flush();
    else
        m_socket.flush();
}

void TerminalLink::poll(Transport transport, const QDeadlineTimer& deadline) {
    // the devices' own waits deliver their signals here, on this thread
    const int slice = int(std::min<qint64>(kPollSlice, deadline.remainingTime()));
    if (transport == Transport::Serial && m_serial.isOpen()) {
        m_serial.waitForReadyRead(slice);
        return;
    }
    if (transport == Transport::Tcp) {
        switch (m_socket.state()) {
        case QAbstractSocket::ConnectedState:
            m_socket.waitForReadyRead(slice);
            return;
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            // a connection attempt cut short is abandoned: it is given the whole wait
            m_socket.waitForConnected(int(deadline.remainingTime()));
            return;
        default:
            break;
        }
    }
    // A closed port or an unconnected socket gives nothing to wait on; without the sleep
    // waitUntil() and pause() would spin.
    if (slice > 0)
        QThread::msleep(slice);
}

bool TerminalLink::waitUntil(Transport transport, int milliseconds,
                             const std::function<bool()>& condition, bool quiet) {
    const QDeadlineTimer deadline(m_time.interval(milliseconds));
    // The condition is tested before the stop flag and the deadline, so bytes that came in during
    // the last poll still count as success.
    while (!condition()) {
        if (m_stopping)
            return false;
        if (deadline.hasExpired()) {
            if (!quiet)
                m_listener.waitTimedOut();
            return false;
        }
        poll(transport, deadline);
    }
    return true;
}

bool TerminalLink::waitForBytes(Transport transport, int count, int milliseconds, bool quiet,
                                const std::function<void()>& arrived) {
    const QByteArray& buffer = received(transport);
    while (buffer.size() < count) {
        // Each round waits for growth with a new deadline: if 10 bytes are wanted and come as 4
        // and then 6, two rounds run, and the whole may take nearly twice the given time.
        const qsizetype before = buffer.size();
        if (!waitUntil(
                transport, milliseconds, [&] { return buffer.size() > before; }, quiet))
            return false;
        if (arrived)
            arrived();
    }
    return true;
}

void TerminalLink::pause(Transport transport, int milliseconds) {
    const QDeadlineTimer deadline(m_time.interval(milliseconds));
    // poll() returns as soon as something arrives, hence the loop up to the deadline.
    while (!m_stopping && !deadline.hasExpired())
        poll(transport, deadline);
}

} // namespace zlv
