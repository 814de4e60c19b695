#pragma once

#include <QObject>

namespace zlv {

// A subsystem's record rules are attached to the data module's datasets once, when the program
// sets up its commands (attachRules in src/commands.cpp), and live as a child of the data
// module; the windows that name themselves to the rules find them there.
template <typename Rules> [[nodiscard]] Rules& attachedRules(QObject& dataModule) {
    auto* rules = dataModule.findChild<Rules*>(QString(), Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(rules, "attachedRules", "the rules are attached when the commands are set up");
    return *rules;
}

} // namespace zlv
