#pragma once

#include <QHash>
#include <QString>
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

private:
    QHash<QString, Action> m_actions;
};

} // namespace zlv
