/*
 * Declares the page that turns the user's link choices into LinkSettings and passes button presses
 * to a TerminalOperations object it does not own.
 */
#pragma once

#include "terminallink.h"
#include "terminaloperations.h"

#include <QWidget>

class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zlv {

struct AppContext;
struct TerminalWindowKind;
class DataGrid;

// The first page: link settings, the four terminal operations, "显示数据" and the grid of the
// swipes read.
class TerminalDevicePage : public QWidget {
    Q_OBJECT
public:
    TerminalDevicePage(AppContext& context, const TerminalWindowKind& kind,
                       TerminalOperations& operations, QWidget* parent = nullptr);

    LinkSettings settings() const;
    void setSettings(const LinkSettings& settings);
    QRadioButton* comButton() const { return m_com; }
    QRadioButton* tcpButton() const { return m_tcp; }
    QComboBox* portBox() const { return m_port; }
    QComboBox* terminalBox() const { return m_terminal; }
    QPushButton* button(const QString& caption) const;
    QProgressBar* progressBar() const { return m_progress; }
    DataGrid* grid() const { return m_grid; }

Q_SIGNALS:
    // Sent by the exit button; the page does not close anything itself.
    void closeRequested();

private:
    void setBusy(bool busy);

    // Read again on each busy change, so the context must outlive the page.
    AppContext& m_context;
    QRadioButton* m_com;
    QRadioButton* m_tcp;
    QComboBox* m_port;
    QComboBox* m_terminal;
    // Also contained in m_buttons; kept apart because setBusy() must leave display and exit alone.
    QList<QPushButton*> m_operationButtons;
    QList<QPushButton*> m_buttons;
    QProgressBar* m_progress;
    DataGrid* m_grid;
};

} // namespace zlv
