#include "terminallink.h"

#include "app/services.h"

#include <QEventLoop>
#include <QSerialPortInfo>
#include <QTimer>

namespace zlv {

QString timeOutText() {
    return QStringLiteral("通讯超时，请检查硬件设备是否正确连接");
}

TerminalLink::TerminalLink(MessageService& messages, const TimeSource& time, QWidget* owner)
    : m_messages(messages)
    , m_time(time)
    , m_owner(owner) {
    connect(&m_serial, &QSerialPort::readyRead, this, [this] {
        m_serialIn += m_serial.readAll();
        Q_EMIT arrived();
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        Q_EMIT arrived();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        m_connected = false;
        Q_EMIT arrived();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
        m_replyText += m_socket.readAll();
        Q_EMIT arrived();
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_connected)
            return; // a dropped connection is reported by the disconnect event
        Q_EMIT socketError(QStringLiteral("不能连接IP:") + m_host + QStringLiteral(" 端口:") +
                           QString::number(m_port));
    });
}

TerminalLink::~TerminalLink() {
    m_socket.disconnect(this);
    m_socket.abort();
}

QStringList TerminalLink::serialPortNames() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names << port.portName();
    names.sort();
    return names;
}

bool TerminalLink::openSerial(const QString& portName) {
    m_serial.setPortName(portName);
    if (!m_serial.open(QIODevice::ReadWrite))
        return false;
    const bool configured =
        m_serial.setBaudRate(QSerialPort::Baud9600) && m_serial.setDataBits(QSerialPort::Data8) &&
        m_serial.setParity(QSerialPort::NoParity) && m_serial.setStopBits(QSerialPort::OneStop) &&
        m_serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_serial.close();
        return false;
    }
    m_serialName = portName;
    m_serialIn.clear();
    return true;
}

void TerminalLink::connectTo(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
    m_socket.connectToHost(host, port);
}

void TerminalLink::disconnectSocket() {
    m_socket.abort();
    m_connected = false;
}

const QByteArray& TerminalLink::received(Transport transport) const {
    return transport == Transport::Serial ? m_serialIn : m_replyText;
}

void TerminalLink::clearReceived(Transport transport) {
    if (transport == Transport::Serial) {
        if (m_serial.isOpen()) {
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
    const QByteArray taken = buffer.left(count);
    buffer.remove(0, taken.size());
    return taken;
}

void TerminalLink::send(Transport transport, const QByteArray& bytes) {
    QIODevice& device = transport == Transport::Serial ? static_cast<QIODevice&>(m_serial)
                                                       : static_cast<QIODevice&>(m_socket);
    if (!device.isOpen())
        return;
    for (const char byte : bytes)
        device.write(&byte, 1);
}

bool TerminalLink::waitUntil(int milliseconds, const std::function<bool()>& condition, bool quiet) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(this, &TerminalLink::arrived, &loop, [&] {
        if (condition())
            loop.quit();
    });
    timer.start(m_time.interval(milliseconds));
    loop.exec();
    timer.stop();
    if (condition())
        return true;
    if (timedOut && !quiet)
        m_messages.info(m_owner, timeOutText(), QStringLiteral("友情提示"));
    return false;
}

bool TerminalLink::waitForBytes(Transport transport, int count, int milliseconds, bool quiet) {
    const QByteArray& buffer = received(transport);
    while (buffer.size() < count) {
        const qsizetype before = buffer.size();
        if (!waitUntil(
                milliseconds, [&] { return buffer.size() > before; }, quiet))
            return false;
    }
    return true;
}

void TerminalLink::pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(m_time.interval(milliseconds), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace zlv
