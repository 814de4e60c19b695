/*
 * A label that keeps its accessible name in step with its text and announces each change to
 * assistive technology.
 */
#include "statuspanel.h"

#include <QAccessible>

namespace zlv {

StatusPanel::StatusPanel(QString nameWhenEmpty, QWidget* parent)
    : QLabel(parent)
    , m_nameWhenEmpty(std::move(nameWhenEmpty)) {
    setAccessibleName(m_nameWhenEmpty);
}

void StatusPanel::setStatus(const QString& text) {
    setText(text);
    setAccessibleName(text.isEmpty() ? m_nameWhenEmpty : text);
    // Sent last, when the new name can already be read.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace zlv
