/*
 * A refresh from the link sets the box and a toggle writes back through it; m_showing stops
 * setChecked(), which emits toggled, from writing a merely displayed value into the field.
 */
#include "dbcheckbox.h"

#include "dbfieldlink.h"

namespace zlv {

DbCheckBox::DbCheckBox(Dataset* dataset, const QString& field, const QString& caption,
                       QWidget* parent)
    : QCheckBox(caption, parent)
    , m_link(new DbFieldLink(dataset, field, this)) {
    connect(m_link, &DbFieldLink::refresh, this, &DbCheckBox::showValue);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_link->write(on);
    });
    showValue();
}

void DbCheckBox::showValue() {
    m_showing = true;
    setChecked(m_link->value().toBool());
    m_showing = false;
}

} // namespace zlv
