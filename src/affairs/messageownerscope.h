#pragma once

#include "affairsrules.h"

#include <QPointer>

namespace zlv {

// While a window lives, the affairs rules show their messages over it; afterwards over the
// window that had them before (a dialog opened from another affairs window).
class MessageOwnerScope {
public:
    MessageOwnerScope(AffairsRules& rules, QWidget* owner)
        : m_rules(rules)
        , m_previous(rules.messageOwner()) {
        rules.setMessageOwner(owner);
    }
    ~MessageOwnerScope() { m_rules.setMessageOwner(m_previous); }
    MessageOwnerScope(const MessageOwnerScope&) = delete;
    MessageOwnerScope& operator=(const MessageOwnerScope&) = delete;

private:
    AffairsRules& m_rules;
    QPointer<QWidget> m_previous;
};

} // namespace zlv
