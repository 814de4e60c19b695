#pragma once

#include "terminalwindowkind.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace zlv {

struct AppContext;
class StatusPanel;
class TerminalDevicePage;
class SwipeInfoPage;
class TerminalOperations;

// The pick-up window and the staff attendance window: a page with the terminal link and its
// operations, a page to search, export and print the swipes, and the
// status panel `NotePanel` beside the tabs.
class TerminalWindow : public QDialog {
    Q_OBJECT
public:
    TerminalWindow(AppContext& context, TerminalWindowKind kind, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    QString statusText() const;
    TerminalOperations& operations() { return *m_operations; }
    TerminalDevicePage& devicePage() { return *m_devicePage; }
    SwipeInfoPage& infoPage() { return *m_infoPage; }
    QTabWidget& pages() { return *m_pages; }

    // A button another subsystem offers in this window, in a row below the pages.
    QPushButton* addWindowButton(const QString& caption);

    // Closing stops an operation that runs (a read stores nothing it has not stored yet) and
    // closes the link.
    void done(int result) override;

private:
    void showStatus(const QString& text);

    AppContext& m_context;
    TerminalWindowKind m_kind;
    StatusPanel* m_notePanel;
    QTabWidget* m_pages;
    TerminalOperations* m_operations;
    TerminalDevicePage* m_devicePage;
    SwipeInfoPage* m_infoPage;
    QHBoxLayout* m_windowButtons = nullptr;
};

} // namespace zlv
