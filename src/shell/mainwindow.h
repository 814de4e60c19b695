#pragma once

#include "closehandling.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTextBrowser;
class QToolBar;

namespace zlv {

struct AppContext;
class CommandTable;
class MainStrip;
class ExitChoiceDialog;

// The main window: menus, toolbar, the navigation page, the clock strip, the status bar and the
// tray icon. Every command runs through the command table; closing runs the close handling.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppContext& context, const CommandTable& commands, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the navigation page could not be loaded (the missing-page message shown): the
    // program ends.
    bool isReady() const { return m_ready; }

    // Runs a command by name: the window's own (hide, show, ...) or one of the command table.
    void runCommand(const QString& name);
    // What a click on a navigation link does.
    void followLink(const QUrl& address);
    void showNavigationPage();
    void hideMainWindow();

    QTextBrowser* browser() const { return m_browser; }
    MainStrip* strip() const { return m_strip; }
    QToolBar* toolBar() const { return m_toolBar; }
    QMenu* trayMenu() const { return m_trayMenu; }

    // The window's own command names.
    static const QString hideCommand;
    static const QString showCommand;
    static const QString navigateCommand;
    static const QString quitCommand;
    static const QString closeCommand;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Item {
        QString caption;
        QString command;
    };
    QAction* commandAction(const Item& item, QObject* parent);
    QMenu* commandMenu(QMenu* menu, const QList<Item>& items);
    void limitToRights(QMenu* menu);
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildTray();
    ExitChoice askExitChoice();
    void endProgram();
    void startOverAfterLostConnection();

    AppContext& m_context;
    const CommandTable& m_commands;
    QHash<QString, std::function<void()>> m_own;
    QTextBrowser* m_browser;
    MainStrip* m_strip;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_trayMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    ExitChoiceDialog* m_exitForm = nullptr;
    bool m_ready = false;
    bool m_ending = false;
};

} // namespace zlv
