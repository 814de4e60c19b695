/*
 * Builds the page on which the user picks a transport, a port and a terminal number and starts an
 * exchange with the device. The operation buttons call straight into a TerminalOperations object,
 * which answers through its busyChanged and progress signals; these drive the buttons and the
 * progress bar. Host and TCP port are edited in the linkSettings dataset, so settings() carries
 * just the transport, the serial port name and the terminal number text. An operation button is
 * enabled while no exchange runs and the session is an administrator's.
 */
#include "terminaldevicepage.h"

#include "app/appcontext.h"
#include "store/datamodule.h"
#include "terminalwindowkind.h"
#include "widgets/datagrid.h"
#include "widgets/dbedit.h"
#include "widgets/formlayout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {
TerminalDevicePage::TerminalDevicePage(AppContext& context, const TerminalWindowKind& kind,
                                       TerminalOperations& operations, QWidget* parent)
    : QWidget(parent)
    , m_context(context) {
    DataModule& dm = context.dm;
    auto* link = new QGroupBox(QStringLiteral(" 通讯设置 "));
    auto* form = new QFormLayout(link);

    auto* transport = new QGroupBox(QStringLiteral(" 通讯方式 "));
    transport->setObjectName(QStringLiteral("transportChoice"));
    auto* transportRow = new QHBoxLayout(transport);
    m_com = new QRadioButton(QStringLiteral("COM"));
    m_tcp = new QRadioButton(QStringLiteral("TCP"));
    // The box owns the group. The ids are not used by settings(), which looks at the TCP button
    // alone.
    auto* group = new QButtonGroup(transport);
    group->addButton(m_com, 0);
    group->addButton(m_tcp, 1);
    transportRow->addWidget(m_com);
    transportRow->addWidget(m_tcp);
    m_com->setChecked(true);
    form->addRow(transport);

    // the machine's serial ports; a device path may be typed as well
    m_port = new QComboBox;
    m_port->setObjectName(QStringLiteral("serialPortBox"));
    m_port->setEditable(true);
    m_port->setMaxVisibleItems(18);
    m_port->addItems(TerminalLink::serialPortNames());
    form->addRow(captionFor(QStringLiteral("串行通讯端口  "), m_port), m_port);

    m_terminal = new QComboBox;
    m_terminal->setObjectName(QStringLiteral("terminalNumberBox"));
    m_terminal->setEditable(true);
    for (int n = 1; n <= 9; ++n)
        m_terminal->addItem(QString::number(n));
    // The list offers 1 to 9, but the box is editable, so settings() can return other text; the
    // operations check the number before they use it.
    m_terminal->setCurrentText(QStringLiteral("1"));
    // both windows show the pick-up label; the name says which device it is
    form->addRow(captionFor(QStringLiteral("接送设备机器号    "), m_terminal), m_terminal);
    m_terminal->setAccessibleName(kind.terminalNumberName);

    auto* host = new DbEdit(dm.terminals.linkSettings, QStringLiteral("equipip"));
    host->setObjectName(QStringLiteral("terminalHostEdit"));
    form->addRow(captionFor(QStringLiteral("接送设备IP"), host), host);
    auto* port = new DbEdit(dm.terminals.linkSettings, QStringLiteral("equipport"));
    port->setObjectName(QStringLiteral("terminalPortEdit"));
    form->addRow(captionFor(QStringLiteral("接送设备端口号    "), port), port);

    auto* buttons = new QHBoxLayout;
    // Puts the button into m_buttons, which button() and the administrator check below walk.
    // Auto-default is off so that Enter in one of the edits does not press a button when the page
    // sits in a dialog.
    const auto addButton = [&](const QString& caption, auto handler) {
        auto* button = new QPushButton(caption);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        m_buttons << button;
        return button;
    };
    // The handlers hold a reference to the operations object, so it must live as long as these
    // buttons can be clicked.
    m_operationButtons
        << addButton(QStringLiteral("通讯测试"), [&operations] { operations.communicationTest(); })
        << addButton(QStringLiteral("清除数据"), [&operations] { operations.clearTerminal(); })
        << addButton(QStringLiteral("同步时间"), [&operations] { operations.setClock(); })
        << addButton(QStringLiteral("接收数据"), [&operations] { operations.receive(); });
    // kind picks the two datasets through pointers to members, so one page class serves both
    // windows.
    Dataset* listing = dm.terminals.*kind.listing;
    Dataset* swipes = dm.terminals.*kind.swipeDataset;
    // The second dataset is opened even when the first one fails.
    addButton(QStringLiteral("显示数据"), [listing, swipes] {
        // failures are ignored without a message: the listing stays empty
        std::ignore = listing->open();
        std::ignore = swipes->open();
    });
    addButton(QStringLiteral("退出"), [this] { Q_EMIT closeRequested(); });

    m_progress = new QProgressBar;
    m_progress->setAccessibleName(QStringLiteral("读取进度"));
    // A range of 0 to 0 would show the busy animation; 0 of 1 is an empty bar at rest.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    m_grid =
        new DataGrid(new DatasetModel(listing,
                                      TerminalWindowKind::fitted(
                                          kind.deviceGrid, kind.table.timeColumn, fontMetrics()),
                                      this),
                     nullptr, GridOrder::Dataset); // a header sorts the listing fetched as needed
    m_grid->setObjectName(QStringLiteral("swipeGrid"));
    m_grid->setAccessibleName(kind.deviceGridName);
    m_grid->reportFailuresTo(context.services.messages);

    // Set on the page, the layout makes the widgets created above without a parent its children,
    // so they are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(link);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_grid, 1);

    connect(&operations, &TerminalOperations::busyChanged, this, &TerminalDevicePage::setBusy);
    // The range goes first because QProgressBar ignores a value outside it: for progress(3, 12)
    // the initial maximum of 1 must become 12 before 3 can show as 25 %.
    connect(&operations, &TerminalOperations::progress, this, [this](int done, int count) {
        m_progress->setRange(0, count);
        m_progress->setValue(done);
    });

    // "显示数据" is switched off here for good, as setBusy() does not touch it; the four operations
    // are checked against isAdmin again on each busy change.
    if (!context.session.isAdmin)
        for (QPushButton* button : m_buttons)
            if (button->text() != QStringLiteral("退出"))
                button->setEnabled(false);
}

LinkSettings TerminalDevicePage::settings() const {
    return {m_tcp->isChecked() ? TerminalLink::Transport::Tcp : TerminalLink::Transport::Serial,
            m_port->currentText().trimmed(), m_terminal->currentText()};
}

// An empty port name leaves the box as it is, while an empty terminal text does clear the number.
void TerminalDevicePage::setSettings(const LinkSettings& settings) {
    (settings.transport == TerminalLink::Transport::Tcp ? m_tcp : m_com)->setChecked(true);
    if (!settings.portName.isEmpty())
        m_port->setCurrentText(settings.portName);
    m_terminal->setCurrentText(settings.terminalText);
}

// Matches the whole caption as given in the constructor; null if there is no such button.
QPushButton* TerminalDevicePage::button(const QString& caption) const {
    for (QPushButton* button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

// The session check is repeated here because the end of an exchange would otherwise unlock the
// operations for a user who is no administrator.
void TerminalDevicePage::setBusy(bool busy) {
    // one exchange at a time: every operation waits until the running one ends
    for (QPushButton* button : m_operationButtons)
        button->setEnabled(!busy && m_context.session.isAdmin);
}

} // namespace zlv
