/*
 * Takes a date by typing, from the calendar or through the Delete key, and all three end in
 * writeText(), which passes only complete or empty text to the link. In the other direction the
 * link's refresh leads to showValue(), which rewrites the box as yyyy-MM-dd. Half-typed text lives
 * in the box alone until it is completed or the focus leaves.
 */
#include "dbdateedit.h"

#include "app/icons.h"
#include "dateinput.h"
#include "dbfieldlink.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QValidator>

namespace zlv {
namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

class DateValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        switch (dateInputState(input)) {
        case DateInputState::Acceptable:
            return Acceptable;
        case DateInputState::Intermediate:
            return Intermediate;
        case DateInputState::Invalid:
            break;
        }
        return Invalid;
    }
};

} // namespace

DbDateEdit::DbDateEdit(Dataset* dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent)
    , m_link(new DbFieldLink(dataset, field, this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_calendar(new QCalendarWidget(m_popup)) {
    setValidator(new DateValidator(this));
    setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    QAction* drop = addAction(programIcon(QStringLiteral("calendar")), TrailingPosition);
    drop->setToolTip(QStringLiteral("日历"));
    connect(drop, &QAction::triggered, this, &DbDateEdit::showCalendar);

    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    const auto pick = [this](QDate picked) {
        m_popup->hide();
        // The calendar opens for a read-only box as well, so the pick has to check this before it
        // writes.
        if (!isReadOnly())
            setDate(picked);
        setFocus();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);

    // A refresh during the link's own write is skipped, so that text such as 2024-1-5 is not
    // reformatted under the caret while the user is still typing.
    connect(m_link, &DbFieldLink::refresh, this, [this] {
        if (!m_link->isWriting())
            showValue();
    });
    // textEdited is not emitted by setText(), so showing a value never writes it back and no guard
    // flag is needed.
    connect(this, &QLineEdit::textEdited, this, &DbDateEdit::writeText);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Brings a finished entry into the common form: 20240105 becomes 2024-01-05. The field
        // already holds the date from writeText().
        if (const QDate typed = date(); typed.isValid())
            setText(typed.toString(kFormat));
    });
    showValue();
}

QDate DbDateEdit::date() const {
    return parseTypedDate(text());
}

void DbDateEdit::setDate(QDate date) {
    const QString shown = date.isValid() ? date.toString(kFormat) : QString();
    // setText() does not emit textEdited, so the field has to be written by an explicit call.
    setText(shown);
    writeText(shown);
}

void DbDateEdit::showCalendar() {
    const QDate opening = calendarOpeningDate(date(), QDate::currentDate(), m_emptyYearsBack);
    // selecting quietly: only a click or Enter in the calendar changes the box
    const QSignalBlocker quiet(m_calendar);
    m_calendar->setSelectedDate(opening);
    m_calendar->setCurrentPage(opening.year(), opening.month());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
    m_calendar->setFocus();
}

void DbDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier;
    if ((event->key() == Qt::Key_F4 && plain) ||
        (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)) {
        showCalendar();
        return;
    }
    if (event->key() == Qt::Key_Delete && plain && !isReadOnly()) {
        setDate({});
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A half-typed date is not taken: leaving the box shows the field's value again.
void DbDateEdit::focusOutEvent(QFocusEvent* event) {
    // The field's value is restored before the base class runs, because that may emit
    // editingFinished, whose handler reads the text.
    if (!hasAcceptableInput()) {
        QApplication::beep();
        showValue();
    }
    QLineEdit::focusOutEvent(event);
}

void DbDateEdit::showValue() {
    const QVariant value = m_link->value();
    setText(value.isNull() ? QString() : value.toDateTime().date().toString(kFormat));
}

void DbDateEdit::writeText(const QString& text) {
    // Each complete stage is written: typing 2024-1-15 passes through 2024-1-1, so the field holds
    // the 1st before it holds the 15th. At a partial stage the field keeps its last value.
    if (dateInputState(text) != DateInputState::Acceptable)
        return;
    const QDate typed = parseTypedDate(text);
    // Empty text also gets this far; it parses to an invalid date and is written as a null value.
    if (!m_link->write(typed.isValid() ? QVariant(typed.startOfDay()) : QVariant()))
        showValue(); // a refused edit leaves the field, and so the box, as it was
}

} // namespace zlv
