/*
 * Typed edits and list picks both go to the link's write(), while its refresh signal leads to
 * showValue(), which brings back the field's text and length limit.
 */
#include "dbcombo.h"

#include "dbfieldlink.h"
#include "inputrefusal.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace zlv {

DbComboBox::DbComboBox(Dataset* dataset, const QString& field, const QStringList& items,
                       QWidget* parent)
    : QComboBox(parent)
    , m_link(new DbFieldLink(dataset, field, this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    refuseUnstorableInput(*lineEdit());
    addItems(items);
    connect(m_link, &DbFieldLink::refresh, this, &DbComboBox::showValue);
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_link->write(text); });
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!m_showing)
            m_link->write(text);
    });
    showValue();
}

void DbComboBox::setItems(const QStringList& items) {
    // Refilling an emptied box can select its first entry and change the text, so the old text is
    // saved and put back with the box's own signals blocked.
    const QSignalBlocker block(this);
    const QString text = currentText();
    clear();
    addItems(items);
    setEditText(text);
}

void DbComboBox::showPopup() {
    Q_EMIT dropDown();
    QComboBox::showPopup();
}

void DbComboBox::showValue() {
    m_showing = true;
    const int length = m_link->maxLength();
    // A length of 0 means none is declared; 32767, QLineEdit's default, then lifts any earlier
    // limit.
    lineEdit()->setMaxLength(length > 0 ? length : 32767);
    const QString shown = displayValue(m_link->value());
    if (shown != currentText())
        setEditText(shown);
    m_showing = false;
}

} // namespace zlv
