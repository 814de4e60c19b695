/*
 * Sends typed text to the link at every edit, and lets showValue() bring back the field's text and
 * length limit on each refresh.
 */
#include "dbedit.h"

#include "dbfieldlink.h"
#include "inputrefusal.h"

namespace zlv {

DbEdit::DbEdit(Dataset* dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent)
    , m_link(new DbFieldLink(dataset, field, this)) {
    refuseUnstorableInput(*this);
    connect(m_link, &DbFieldLink::refresh, this, &DbEdit::showValue);
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_link->write(text); });
    showValue();
}

void DbEdit::showValue() {
    const int length = m_link->maxLength();
    setMaxLength(length > 0 ? length : 32767);
    const QString shown = displayValue(m_link->value());
    // setText() moves the cursor to the end, so equal text is left alone.
    if (shown != text())
        setText(shown);
}

} // namespace zlv
