/*
 * Fills a combo box from the list dataset, with the list field as each entry's caption and the key
 * as its item data, and ties the choice to a field. reloadList() rebuilds the entries and ends in
 * showValue(), which selects the one whose data equals the field's value. A user's choice goes
 * back through the link, and m_showing marks the stretches in which code changes the box.
 */
#include "dblookupcombo.h"

#include "dbfieldlink.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace zlv {

class DbLookupCombo::Combo final : public QComboBox {
public:
    explicit Combo(DbLookupCombo* owner)
        : QComboBox(owner)
        , m_owner(owner) {}
    void showPopup() override {
        // The signal comes first, so that whatever the owner renews in the list dataset is in the
        // entries read next.
        Q_EMIT m_owner->dropDown();
        m_owner->reloadList();
        QComboBox::showPopup();
    }

private:
    DbLookupCombo* m_owner;
};

DbLookupCombo::DbLookupCombo(Dataset* dataset, const QString& field, Dataset* list,
                             const QString& listField, const QString& keyField, QWidget* parent)
    : QWidget(parent)
    , m_link(new DbFieldLink(dataset, field, this))
    , m_list(list)
    , m_listField(listField)
    , m_keyField(keyField.isEmpty() ? listField : keyField)
    , m_combo(new Combo(this))
    , m_ellipsis(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_combo, 1);
    layout->addWidget(m_ellipsis);
    m_ellipsis->setText(QStringLiteral("…"));
    m_ellipsis->setAccessibleName(QStringLiteral("…"));
    m_ellipsis->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_combo);
    // The filter lets this widget see the combo box's key presses, which would otherwise not reach
    // it before they are handled.
    m_combo->installEventFilter(this);

    connect(m_ellipsis, &QToolButton::clicked, this, &DbLookupCombo::ellipsisClicked);
    connect(m_link, &DbFieldLink::refresh, this, &DbLookupCombo::showValue);
    // Of the list's signals only reset reloads the entries here; other changes show up when the
    // list is next opened.
    connect(list, &Dataset::reset, this, &DbLookupCombo::reloadList);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (!m_showing)
            m_link->write(m_combo->itemData(index));
    });
    reloadList();
}

QComboBox* DbLookupCombo::comboBox() const {
    return m_combo;
}

void DbLookupCombo::reloadList() {
    m_showing = true;
    m_combo->clear();
    if (m_list->isActive()) {
        const int text = m_list->fieldIndex(m_listField);
        const int key = m_list->fieldIndex(m_keyField);
        for (int row = 0; row < m_list->recordCount(); ++row)
            m_combo->addItem(m_list->displayText(row, text), m_list->displayText(row, key));
    }
    m_showing = false;
    // clear() dropped the selection, so it is found again from the field.
    showValue();
}

void DbLookupCombo::showValue() {
    m_showing = true;
    const QString value = displayValue(m_link->value());
    int index = m_combo->findData(value);
    if (index < 0 && !value.isEmpty() && m_keyField == m_listField) {
        // a value the list no longer holds is still shown
        m_combo->addItem(value, value);
        index = m_combo->count() - 1;
    }
    // With a separate key field, an unknown key has no caption to show: index stays -1 and nothing
    // is selected.
    m_combo->setCurrentIndex(index);
    m_showing = false;
}

bool DbLookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_combo && event->type() == QEvent::KeyPress)
        Q_EMIT keyPressed();
    return QWidget::eventFilter(watched, event);
}

} // namespace zlv
