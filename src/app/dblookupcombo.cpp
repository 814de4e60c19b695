/*
 * Binds a combo box to one field of a dataset and fills its choices from a field of another.
 * Values travel from the record through showValue() and back through the link when the user picks
 * an entry. The m_showing flag marks changes made by the code itself, so that filling the box does
 * not write to the record.
 */
#include "dblookupcombo.h"

#include "dbfieldlink.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace zlv {

// Overrides showPopup() because QComboBox has no signal that comes before its list opens.
class DbLookupCombo::Combo final : public QComboBox {
public:
    explicit Combo(DbLookupCombo* owner)
        : QComboBox(owner)
        , m_owner(owner) {}
    void showPopup() override {
        // Emitted before the reload, so a directly connected listener can still update the list
        // dataset and have its rows appear in this popup.
        Q_EMIT m_owner->dropDown();
        m_owner->reloadList();
        QComboBox::showPopup();
    }

private:
    DbLookupCombo* m_owner;
};

DbLookupCombo::DbLookupCombo(Dataset* dataset, const QString& field, Dataset* list,
                             const QString& listField, QWidget* parent)
    : QWidget(parent)
    , m_link(new DbFieldLink(dataset, field, this))
    , m_list(list)
    , m_listField(listField)
    , m_combo(new Combo(this))
    , m_ellipsis(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_combo, 1);
    layout->addWidget(m_ellipsis);
    m_ellipsis->setText(QStringLiteral("…"));
    m_ellipsis->setAccessibleName(QStringLiteral("…"));
    // A click on the button leaves the keyboard focus where it was.
    m_ellipsis->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_combo);
    m_combo->installEventFilter(this);

    connect(m_ellipsis, &QToolButton::clicked, this, &DbLookupCombo::ellipsisClicked);
    connect(m_link, &DbFieldLink::refresh, this, &DbLookupCombo::showValue);
    connect(list, &Dataset::reset, this, &DbLookupCombo::reloadList);
    // textActivated comes from a choice by the user, not from setCurrentIndex(), so showing a
    // record does not count as input.
    connect(m_combo, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!m_showing)
            m_link->write(text);
    });
    reloadList();
}

QComboBox* DbLookupCombo::comboBox() const {
    return m_combo;
}

// A closed list dataset gives no entries, but showValue() at the end still puts the record's own
// value in the box.
void DbLookupCombo::reloadList() {
    QStringList entries;
    if (m_list->isActive()) {
        const int f = m_list->fieldIndex(m_listField);
        for (int row = 0; row < m_list->recordCount(); ++row)
            entries << m_list->displayText(row, f);
    }
    m_showing = true;
    m_combo->clear();
    m_combo->addItems(entries);
    m_showing = false;
    showValue();
}

void DbLookupCombo::showValue() {
    m_showing = true;
    const QString value = displayValue(m_link->value());
    int index = m_combo->findText(value);
    // With entries A and B and the value C, C is appended and selected at index 2; the next reload
    // clears it again. An empty value that is not in the list leaves the index at -1, which shows
    // a blank box.
    if (index < 0 && !value.isEmpty()) {
        // a value the list no longer holds is still shown
        m_combo->addItem(value);
        index = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(index);
    m_showing = false;
}

// Only observes: the signal goes out before the combo box handles the key, and the event is passed
// on.
bool DbLookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_combo && event->type() == QEvent::KeyPress)
        Q_EMIT keyPressed();
    return QWidget::eventFilter(watched, event);
}

} // namespace zlv
