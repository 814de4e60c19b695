/*
 * Assembles the window for pupils' pick-up or staff attendance from one class, with the kind
 * supplying titles, datasets and texts. The device page starts the terminal operations, the info
 * page shows the swipes, and status texts from the operations and the info page meet in the corner
 * panel. The datasets belong to the shared data module, so closing the window stops the operations
 * first and then leaves those datasets closed.
 */
#include "terminalwindow.h"

#include "app/appcontext.h"
#include "rememberedlink.h"
#include "store/datamodule.h"
#include "swipeinfopage.h"
#include "terminaldevicepage.h"
#include "terminaloperations.h"
#include "widgets/statuspanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {

TerminalWindow::TerminalWindow(AppContext& context, TerminalWindowKind kind, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_kind(std::move(kind)) {
    setObjectName(m_kind.objectName);
    setWindowTitle(m_kind.caption);
    resize(860, 600);

    DataModule& dm = context.dm;
    if (!dm.terminals.linkSettings->isActive())
        std::ignore = dm.terminals.linkSettings->open(); // empty host and port boxes otherwise
    m_operations = new TerminalOperations(context, this, m_kind.table,
                                          *(dm.terminals.*m_kind.listing), m_kind.texts);
    // The window owns the operations as a child object, so they still exist while the destructor's
    // body runs and can be stopped there.
    m_operations->setParent(this);

    m_pages = new QTabWidget;
    m_pages->setDocumentMode(true);
    m_notePanel = new StatusPanel(QStringLiteral("通讯状态"));
    m_notePanel->setObjectName(QStringLiteral("NotePanel"));
    m_notePanel->setStyleSheet(QStringLiteral("color: purple"));
    m_pages->setCornerWidget(m_notePanel, Qt::TopRightCorner);

    m_devicePage = new TerminalDevicePage(context, m_kind, *m_operations);
    m_infoPage = new SwipeInfoPage(context, m_kind);
    m_pages->addTab(m_devicePage, m_kind.devicePageTitle);
    m_pages->addTab(m_infoPage, m_kind.infoPageTitle);
    m_devicePage->setSettings(rememberedlink::read(dm.settings(), m_kind.linkSection));
    // A callback rather than a copy, so an operation gets what the controls say when it asks, not
    // what was remembered at opening.
    m_operations->setSettings([this] { return m_devicePage->settings(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    connect(m_operations, &TerminalOperations::statusText, this, &TerminalWindow::showStatus);
    connect(m_infoPage, &SwipeInfoPage::statusText, this, &TerminalWindow::showStatus);
    connect(m_devicePage, &TerminalDevicePage::closeRequested, this, &QDialog::reject);
    connect(m_infoPage, &SwipeInfoPage::closeRequested, this, &QDialog::reject);
}

TerminalWindow::~TerminalWindow() {
    // quitting the program leaves the window's loop without closing the window: an operation
    // still running stops here, before anything it would touch goes
    m_operations->stop();
    // The listing outlives this window, so a search made here must not remain in it: the fixed
    // statement and empty parameters are put back for the next user of the dataset.
    DataModule& dm = m_context.dm;
    (dm.terminals.*m_kind.listing)->close();
    (dm.terminals.*m_kind.listing)->setStatement(m_kind.search.fixedStatement());
    (dm.terminals.*m_kind.listing)->setParameters({});
    (dm.terminals.*m_kind.swipeDataset)->close();
    if (dm.terminals.linkSettings->isEditing())
        dm.terminals.linkSettings->cancel(); // host and port typed but never tested are not kept
}

QString TerminalWindow::statusText() const {
    return m_notePanel->text();
}

QPushButton* TerminalWindow::addWindowButton(const QString& caption) {
    // The row is made with the first button, so a window without extra buttons has no empty row.
    // The leading stretch pushes the buttons to the right.
    if (!m_windowButtons) {
        m_windowButtons = new QHBoxLayout;
        m_windowButtons->addStretch();
        qobject_cast<QVBoxLayout*>(layout())->addLayout(m_windowButtons);
    }
    auto* button = new QPushButton(caption);
    // Push buttons in a QDialog are auto-default, and Enter in an input box could otherwise press
    // this one.
    button->setAutoDefault(false);
    m_windowButtons->addWidget(button);
    return button;
}

void TerminalWindow::showStatus(const QString& text) {
    m_notePanel->setStatus(text);
}

// QDialog's accept and reject both end here, as does closing the window. The operations stop
// before the datasets close, because a running read reopens the listing. The destructor calls stop
// again, so stop has to bear a second call.
void TerminalWindow::done(int result) {
    m_operations->stop();
    DataModule& dm = m_context.dm;
    (dm.terminals.*m_kind.listing)->close();
    (dm.terminals.*m_kind.swipeDataset)->close();
    IniFile settings = dm.settings();
    // the window closes all the same: only the link offered next time is lost
    if (!rememberedlink::write(settings, m_kind.linkSection, m_devicePage->settings()))
        m_context.services.messages.error(this, settings.writeFailedMessage());
    // Comes last, since it hides the dialog and ends its modal loop; the error box above still has
    // a visible owner.
    QDialog::done(result);
}

} // namespace zlv
