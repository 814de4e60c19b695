#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace zlv {

// What the main window's commands open: each subsystem adds the commands whose windows it
// owns; a command with no entry is not built yet.
class CommandTable {
public:
    using Action = std::function<void(QWidget* owner)>;

    void add(const QString& name, Action action) { m_actions.insert(name, std::move(action)); }
    bool contains(const QString& name) const { return m_actions.contains(name); }
    // Runs the command; false when no window is registered under that name.
    bool run(const QString& name, QWidget* owner) const {
        const auto it = m_actions.constFind(name);
        if (it == m_actions.cend())
            return false;
        (*it)(owner);
        return true;
    }

    // A command whose window shows records may also be run on one of them (a bookmark of the
    // window's records): the query centre opens the student and staff windows on the row picked
    // there. False when no window is registered for that.
    using RowAction = std::function<void(QWidget* owner, qint64 row)>;
    void addOnRow(const QString& name, RowAction action) {
        m_rowActions.insert(name, std::move(action));
    }
    bool runOnRow(const QString& name, QWidget* owner, qint64 row) const {
        const auto it = m_rowActions.constFind(name);
        if (it == m_rowActions.cend())
            return false;
        (*it)(owner, row);
        return true;
    }

    // What another subsystem adds to the window a command opens (a button, a listener): the
    // command's action calls extend() with its window before showing it.
    using Extension = std::function<void(QWidget& window)>;
    void addExtension(const QString& name, Extension extension) {
        m_extensions[name] << std::move(extension);
    }
    void extend(const QString& name, QWidget& window) const {
        for (const Extension& extension : m_extensions.value(name))
            extension(window);
    }

    // Panels a subsystem shows beside the navigation page in the main window's start area.
    using PanelFactory = std::function<QWidget*(QWidget* parent)>;
    void addStartPanel(PanelFactory factory) { m_startPanels << std::move(factory); }
    const QList<PanelFactory>& startPanels() const { return m_startPanels; }

private:
    QHash<QString, Action> m_actions;
    QHash<QString, RowAction> m_rowActions;
    QHash<QString, QList<Extension>> m_extensions;
    QList<PanelFactory> m_startPanels;
};

} // namespace zlv
