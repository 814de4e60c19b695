#include "dbdateedit.h"

#include "dbfieldlink.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zlv {
namespace {

// The earliest date stands for "no date".
const QDate kEmpty(1752, 9, 14);

} // namespace

DbDateEdit::DbDateEdit(Dataset* dataset, const QString& field, QWidget* parent)
    : QDateEdit(parent)
    , m_link(new DbFieldLink(dataset, field, this)) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    connect(m_link, &DbFieldLink::refresh, this, &DbDateEdit::showValue);
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (!m_showing)
            m_link->write(date == kEmpty ? QVariant() : QVariant(date.startOfDay()));
    });
    showValue();
}

void DbDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool clearing = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (clearing && (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        setDate(kEmpty);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DbDateEdit::showValue() {
    m_showing = true;
    const QVariant v = m_link->value();
    setDate(v.isNull() ? kEmpty : v.toDateTime().date());
    m_showing = false;
}

} // namespace zlv
