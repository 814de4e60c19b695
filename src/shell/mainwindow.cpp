/*
 * Builds the main window and routes what the user does to commands. Menu entries, toolbar buttons,
 * the tray menu, F1 and command links on the navigation page end in runCommand(), which tries the
 * window's own actions before the command table. Each action carries its command name as data, and
 * the menus read it on opening to hide what the session's rights do not allow. Closing passes
 * through closeEvent(), where m_ending tells an end already decided from one that still needs the
 * exit questions. The context and the command table are held by reference and must outlive the
 * window.
 */
#include "mainwindow.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "app/icons.h"
#include "desktop.h"
#include "exitchoicedialog.h"
#include "mainstrip.h"
#include "navigation.h"
#include "sidebarmenu.h"
#include "store/datamodule.h"
#include "store/dataset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zlv {

// These names are the keys of m_own. Because runCommand() looks there first, a command of the same
// name in the command table would not be reached through this window.
const QString MainWindow::hideCommand = QStringLiteral("hide");
const QString MainWindow::showCommand = QStringLiteral("show");
const QString MainWindow::navigateCommand = QStringLiteral("navigate");
const QString MainWindow::quitCommand = QStringLiteral("quit");
const QString MainWindow::closeCommand = QStringLiteral("close");

namespace {

const QString caption = QStringLiteral("提示信息");

// A toolbar button: its caption, the command it runs when clicked, the items of its drop-down
// menu, and its picture.
struct ToolButton {
    QString caption;
    QString command;
    // Caption and command of each entry. An empty list gives a plain button without a drop-down
    // arrow.
    QList<std::pair<QString, QString>> items;
    QString icon;
};

// The picture of a command wherever a menu offers it.
QIcon commandIcon(const QString& command) {
    static const QHash<QString, QString> names{
        {cmd::studentRecords, QStringLiteral("student")},
        {cmd::pickUp, QStringLiteral("pickup")},
        {cmd::studentFees, QStringLiteral("fees")},
        {cmd::staff, QStringLiteral("teacher")},
        {cmd::staffAttendance, QStringLiteral("attendance")},
        {cmd::logistics, QStringLiteral("purchase")},
        {cmd::repairs, QStringLiteral("repair")},
        {cmd::comments, QStringLiteral("comments")},
        {cmd::studentTracking, QStringLiteral("tracking")},
        {cmd::nationList, QStringLiteral("categories")},
        {cmd::classList, QStringLiteral("categories")},
        {cmd::classDutyList, QStringLiteral("categories")},
        {cmd::staffDutyList, QStringLiteral("categories")},
        {cmd::accounts, QStringLiteral("users")},
        {cmd::notices, QStringLiteral("notes")},
        {cmd::addressBook, QStringLiteral("addressbook")},
        {cmd::settings, QStringLiteral("settings")},
        {cmd::query, QStringLiteral("find")},
        {cmd::backup, QStringLiteral("backup")},
        {cmd::restore, QStringLiteral("restore")},
        {cmd::relogon, QStringLiteral("relogon")},
        {cmd::help, QStringLiteral("help")},
        {cmd::about, QStringLiteral("about")},
        {cmd::internet, QStringLiteral("internet")},
        {cmd::mail, QStringLiteral("mail")},
        {MainWindow::hideCommand, QStringLiteral("hide")},
        {MainWindow::showCommand, QStringLiteral("show")},
        {MainWindow::navigateCommand, QStringLiteral("home")},
        {MainWindow::quitCommand, QStringLiteral("exit")},
        {MainWindow::closeCommand, QStringLiteral("exit")},
    };
    // A command missing from the table, such as cmd::changeLog, yields an empty name and so a null
    // icon: its menu entry appears without a picture.
    const QString name = names.value(command);
    return name.isEmpty() ? QIcon() : programIcon(name);
}

// Commands the menus offer administrators only; each checks the right itself as well.
bool forAdministratorsOnly(const QString& command) {
    return command == cmd::restore || command == cmd::changeLog;
}

// The list order is the order on the toolbar. Where a button has a menu, the command of the button
// itself is also the menu's first entry, so a click on the button and that entry do the same.
QList<ToolButton> toolButtons() {
    using std::pair;
    return {
        {QStringLiteral("信息管理"),
         cmd::studentRecords,
         {pair{QStringLiteral("学生信息管理"), cmd::studentRecords},
          pair{QStringLiteral("学生接送管理"), cmd::pickUp},
          pair{QStringLiteral("学生收费管理"), cmd::studentFees},
          pair{QStringLiteral("教师信息管理"), cmd::staff},
          pair{QStringLiteral("教工考勤管理"), cmd::staffAttendance}},
         QStringLiteral("records")},
        {QStringLiteral("后勤管理"),
         cmd::logistics,
         {pair{QStringLiteral("物品采购管理"), cmd::logistics},
          pair{QStringLiteral("物品维修管理"), cmd::repairs}},
         QStringLiteral("logistics")},
        {QStringLiteral("评语中心"),
         cmd::comments,
         {pair{QStringLiteral("评语管理"), cmd::comments}},
         QStringLiteral("comments")},
        {QStringLiteral("教学跟踪"), cmd::studentTracking, {}, QStringLiteral("tracking")},
        {QStringLiteral("类别设置"),
         cmd::nationList,
         {pair{QStringLiteral("民族设置"), cmd::nationList},
          pair{QStringLiteral("班级设置"), cmd::classList},
          pair{QStringLiteral("用户管理"), cmd::accounts},
          pair{QStringLiteral("班级设置"), cmd::classList},
          pair{QStringLiteral("班级职务设置"), cmd::classDutyList},
          pair{QStringLiteral("教工职务设置"), cmd::staffDutyList}},
         QStringLiteral("categories")},
        {QStringLiteral("日常记事"),
         cmd::notices,
         {pair{QStringLiteral("重要记事"), cmd::notices},
          pair{QStringLiteral("通讯录管理"), cmd::addressBook}},
         QStringLiteral("notes")},
        {QStringLiteral("系统设置"),
         cmd::settings,
         {pair{QStringLiteral("系统设置"), cmd::settings},
          pair{QStringLiteral("查询中心"), cmd::query},
          pair{QStringLiteral("隐藏系统"), MainWindow::hideCommand},
          pair{QStringLiteral("备份数据"), cmd::backup},
          pair{QStringLiteral("恢复数据"), cmd::restore},
          pair{QStringLiteral("操作记录"), cmd::changeLog}},
         QStringLiteral("settings")},
        {QStringLiteral("离开系统"), MainWindow::closeCommand, {}, QStringLiteral("exit")},
    };
}

} // namespace

// The strip connects its buttons to the browser while it is being constructed, so m_browser must
// stay declared before m_strip in the class: members are initialised in the order of declaration.
MainWindow::MainWindow(AppContext& context, const CommandTable& commands, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_commands(commands)
    , m_browser(new QTextBrowser(this))
    , m_strip(new MainStrip(context.services.time, m_browser, this)) {
    setWindowTitle(QStringLiteral("Zelvo幼教管理系统V2.2"));
    // the whole work area where no window manager maximises it, and when it is restored
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The two ways out differ: quitCommand ends the program at once, while closeCommand goes
    // through close() and so through the questions of closeEvent().
    m_own = {{hideCommand, [this] { hideMainWindow(); }},
             {showCommand, [this] { showMaximized(); }},
             {navigateCommand, [this] { showNavigationPage(); }},
             {quitCommand, [this] { endProgram(); }},
             {closeCommand, [this] { close(); }}};

    // With its own link handling on, the browser would load every clicked address itself. Switched
    // off, it still emits anchorClicked, and followLink() decides what happens.
    m_browser->setOpenLinks(false);
    m_browser->setAccessibleName(QStringLiteral("系统导航"));
    connect(m_browser, &QTextBrowser::anchorClicked, this, &MainWindow::followLink);
    connect(m_strip, &MainStrip::homeRequested, this, &MainWindow::showNavigationPage);

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* startArea = new QHBoxLayout;
    startArea->setSpacing(0);
    // The stretch of 1 gives the browser the width that the start panels to its right leave over.
    startArea->addWidget(m_browser, 1);
    for (const CommandTable::PanelFactory& panel : commands.startPanels())
        startArea->addWidget(panel(centre));
    layout->addLayout(startArea, 1);
    layout->addWidget(m_strip);
    setCentralWidget(centre);

    buildMenus();
    buildToolBar();
    buildStatusBar();
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The default context would limit F1 to the times when this window is the active one; this one
    // lets it work from the program's other windows too.
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [this] { runCommand(cmd::help); });

    buildTray();
    // "重新登录" after a lost connection could not be restored: once the question has closed
    context.dm.database().setReloginHandler(
        [this] { QTimer::singleShot(0, this, [this] { startOverAfterLostConnection(); }); });
    const QString page = context.dm.programFolder().file(QStringLiteral("htm\\zv.htm"));
    // Only the presence of the file is checked here. The window is fully built either way, so
    // whoever creates it has to ask isReady() afterwards.
    m_ready = QFileInfo(page).isFile();
    if (m_ready)
        showNavigationPage();
    else
        context.services.messages.info(this, QStringLiteral("对不起，系统主界面导入失败！  "),
                                       caption);
}

// The program ends: the separate attendance program is asked to close as well.
MainWindow::~MainWindow() {
    // The handler captures this window, so it is taken out before the window goes; the database
    // could otherwise call into a destroyed object.
    m_context.dm.database().setReloginHandler({});
    closeWindowTitled(QStringLiteral("Zelvo幼教系统之考勤管理"));
}

void MainWindow::startOverAfterLostConnection() {
    // the office chose to drop what could not be stored: the open windows close without their
    // closing questions (each would try the lost connection again) and a new login follows
    for (Dataset* ds : m_context.dm.datasets())
        ds->cancel();
    // activeModalWidget() returns the innermost modal window. Closing it brings up the one
    // beneath, so nested dialogs close from the inside out until none is left or the next one is
    // not a QDialog.
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        // Datasets owned by the dialog are dropped before it closes, so that no pending edit is
        // left in them when it goes.
        for (Dataset* ds : dialog->findChildren<Dataset*>())
            ds->cancel();
        // The qualified call goes past any override of done() in the dialog's class, which is
        // where a closing question could be asked.
        dialog->QDialog::done(QDialog::Rejected);
    }
    // The login comes last, when the dialogs working on the old connection have been closed.
    runCommand(cmd::relogon);
}

// The new action belongs to the given parent and is deleted with it. Its text and picture come
// from the item and commandIcon().
QAction* MainWindow::commandAction(const Item& item, QObject* parent) {
    auto* action = new QAction(commandIcon(item.command), item.caption, parent);
    // limitToRights() recognises restricted entries by this data, so an action without it would be
    // offered to everyone.
    action->setData(item.command);
    // The command is captured by value because the item is often a temporary that is gone long
    // before the click.
    connect(action, &QAction::triggered, this,
            [this, command = item.command] { runCommand(command); });
    return action;
}

// Fills the given menu and returns the same pointer, so a call can be nested in addMenu().
// Ownership stays with the parent the caller gave the menu.
QMenu* MainWindow::commandMenu(QMenu* menu, const QList<Item>& items) {
    for (const Item& item : items) {
        // An item without a caption stands for a separator; buildTray() passes {} for it.
        if (item.caption.isEmpty())
            menu->addSeparator();
        else
            menu->addAction(commandAction(item, menu));
    }
    limitToRights(menu);
    return menu;
}

// Rights change with every login, so a menu decides what it offers each time it opens.
void MainWindow::limitToRights(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The actions are read on each opening, so entries added later are covered as well.
        // Separators carry no data, give an empty string and stay as they are. Entries are hidden
        // and not removed, so that an administrator who logs in next sees them again.
        for (QAction* action : menu->actions())
            if (forAdministratorsOnly(action->data().toString()))
                action->setVisible(m_context.session.isAdmin);
    });
}

void MainWindow::buildMenus() {
    auto* system = new SideBarMenu(QStringLiteral("系统设置(&F)"), this);
    // addMenu() does not take ownership of a menu; this window, as its parent, keeps it alive.
    menuBar()->addMenu(commandMenu(system, {{QStringLiteral("用户管理"), cmd::accounts},
                                            {QStringLiteral("备份数据"), cmd::backup},
                                            {QStringLiteral("恢复数据"), cmd::restore},
                                            {QStringLiteral("操作记录"), cmd::changeLog},
                                            {QStringLiteral("系统隐藏"), hideCommand},
                                            {QStringLiteral("系统导航"), navigateCommand},
                                            {QStringLiteral("重新登录"), cmd::relogon},
                                            {QStringLiteral("直接退出&X"), quitCommand}}));
    // the help menu sits at the right end of the bar
    auto* right = new QMenuBar(menuBar());
    right->setAccessibleName(QStringLiteral("帮助"));
    right->addMenu(commandMenu(
        new QMenu(QStringLiteral("帮助(&H)"), right),
        {{QStringLiteral("帮助主题"), cmd::help}, {QStringLiteral("关于软件"), cmd::about}}));
    menuBar()->setCornerWidget(right, Qt::TopRightCorner);
}

// Each button gets a default action for the click on its face and, if the entry has items, a menu
// behind a separate arrow.
void MainWindow::buildToolBar() {
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    for (const ToolButton& entry : toolButtons()) {
        // The gap is tied to the button's own command, not to a position, so the list can be
        // reordered and the separator still moves with this button.
        if (entry.command == cmd::nationList)
            m_toolBar->addSeparator(); // the gap before "类别设置"
        auto* button = new QToolButton(m_toolBar);
        QAction* action = commandAction({entry.caption, entry.command}, button);
        // This replaces the picture chosen by commandAction(). The first button, for example, runs
        // cmd::studentRecords but shows "records", while the same command in its menu shows
        // "student".
        action->setIcon(programIcon(entry.icon));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAccessibleName(entry.caption);
        if (!entry.items.isEmpty()) {
            auto* menu = new QMenu(button);
            for (const auto& [itemCaption, command] : entry.items)
                menu->addAction(commandAction({itemCaption, command}, menu));
            // This menu is filled here and not by commandMenu(), so it has to be connected
            // separately; the settings menu holds both administrator commands.
            limitToRights(menu);
            button->setMenu(menu);
            // In this mode only the arrow opens the menu, and a click on the rest of the button
            // still runs the entry's own command.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        m_toolBar->addWidget(button);
    }
}

void MainWindow::buildStatusBar() {
    // Each pair is a fixed width in pixels and a text. The two panels without text are given a
    // general accessible name below, since a label with no text would have nothing to announce.
    const QList<std::pair<int, QString>> panels = {
        {200, QStringLiteral(" Zelvo幼教管理系统  V2.2")}, {350, {}}, {100, {}}};
    for (const auto& [width, text] : panels) {
        auto* panel = new QLabel(text, statusBar());
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAccessibleName(text.isEmpty() ? QStringLiteral("状态") : text.trimmed());
        statusBar()->addWidget(panel);
    }
}

// Desktops without a system tray (and the offscreen platform) run without the icon; the hide
// commands then minimise the window so that it can always be brought back.
void MainWindow::buildTray() {
    // The menu is built before the check for a tray, so trayMenu() returns a filled menu even on a
    // desktop without one. Its last entry uses closeCommand, so leaving from the tray asks the
    // exit questions, unlike the direct exit in the menu bar.
    m_trayMenu = commandMenu(new QMenu(this), {{QStringLiteral("隐藏窗口"), hideCommand},
                                               {QStringLiteral("显示窗口"), showCommand},
                                               {},
                                               {QStringLiteral("我要上网"), cmd::internet},
                                               {QStringLiteral("发送邮件"), cmd::mail},
                                               {},
                                               {QStringLiteral("帮助手册"), cmd::help},
                                               {QStringLiteral("关于系统"), cmd::about},
                                               {},
                                               {QStringLiteral("退出系统"), closeCommand}});
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // m_tray stays null when the function has returned above; hideMainWindow() and showEvent()
    // rely on that to tell whether there is an icon.
    m_tray = new QSystemTrayIcon(applicationIcon(), this);
    m_tray->setToolTip(QStringLiteral("Zelvo之幼教系统"));
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is the plain click on the icon. The context menu is attached separately
                // in showEvent().
                if (reason == QSystemTrayIcon::Trigger)
                    m_trayMenu->popup(QCursor::pos());
            });
    m_tray->show();
}

// The name is looked up when the command runs, not when the menu is built. A name that m_own does
// not hold goes to the command table with this window as argument, and a false result brings up
// the message that the function is not available.
void MainWindow::runCommand(const QString& name) {
    if (const auto own = m_own.constFind(name); own != m_own.cend()) {
        (*own)();
        return;
    }
    if (!m_commands.run(name, this))
        m_context.services.messages.info(this, QStringLiteral("该功能尚未开放"), caption);
}

void MainWindow::followLink(const QUrl& address) {
    // Links in the page may be relative, so the address is first completed from the page now
    // shown. The kind of link and the commands are both taken from this full address.
    const QUrl resolved = m_browser->source().resolved(address);
    switch (linkKind(resolved)) {
    case LinkKind::Commands:
        // One address may name several commands; they run one after another in the order of
        // navigationCommands(), not in the order they have in the address.
        for (const QString& command : commandsInAddress(resolved.toString()))
            runCommand(command);
        break;
    case LinkKind::External:
        openOnDesktop(m_context.services, this, resolved);
        break;
    case LinkKind::Local:
        m_browser->setSource(resolved);
        break;
    }
}

// The constructor, the home button and navigateCommand all come here, so the path of the start
// page has to match the one the constructor checks.
void MainWindow::showNavigationPage() {
    m_browser->setSource(
        QUrl::fromLocalFile(m_context.dm.programFolder().file(QStringLiteral("htm\\zv.htm"))));
}

void MainWindow::hideMainWindow() {
    if (m_tray)
        hide();
    else
        showMinimized();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The icon gets its context menu when the window is shown, and later shows merely set the same
    // menu again. Without a tray there is nothing to attach.
    if (m_tray)
        m_tray->setContextMenu(m_trayMenu);
    m_strip->clearClock();
}

// The dialog is created at the first closing and reused, so it can be asked more than once. The
// answer is read from the dialog after exec() has returned, not from the result of exec().
ExitChoice MainWindow::askExitChoice() {
    if (!m_exitForm)
        m_exitForm = new ExitChoiceDialog(this); // kept for later closings
    m_context.services.modals.exec(*m_exitForm);
    return m_exitForm->choice();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Handed to runCloseHandling() as a callback: it puts the error text into a warning and
    // returns whether the user wants to leave although the backup failed.
    const auto endWithoutBackup = [this](const QString& error) {
        return m_context.services.messages.askYesNo(
            this, QStringLiteral("用户你好：\r\r备份数据失败：%1\r\r仍然退出系统吗？").arg(error),
            QStringLiteral("警告"), QMessageBox::Warning);
    };
    // When m_ending is set, the test stops there and no question is asked. Otherwise the close
    // handling decides, calling back for the exit choice; a false result leaves the window open.
    if (m_ending || runCloseHandling(
                        m_context.dm, m_context.services.time, [this] { return askExitChoice(); },
                        endWithoutBackup)) {
        event->accept(); // only hidden; the window goes when the program ends
        endProgram();
        return;
    }
    event->ignore();
}

void MainWindow::endProgram() {
    // The flag has to be set before quit(), which may send this window a close event; closeEvent()
    // then accepts it without asking again.
    m_ending = true;
    QCoreApplication::quit();
}

} // namespace zlv
