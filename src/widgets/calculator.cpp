/*
 * A four-function calculator, the popup that puts keys and a display on it, and the glue that
 * opens the popup from an edit box. Button clicks and typed keys both end up in Calculator::press,
 * which works strictly from left to right on an accumulator, a pending operator and the digits
 * being typed. Accepting the popup finishes the pending operation and passes the number to a
 * callback, which for a DbEdit writes it to the linked field.
 */
#include "calculator.h"

#include "dbedit.h"
#include "dbfieldlink.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace zlv {

// The start value sits in the accumulator with nothing typed, so it is shown at once. Starting
// from 5, the keys "+3=" give 8, while "3=" gives 3 because a number typed without an operator
// replaces it.
Calculator::Calculator(double start)
    : m_accumulator(start) {}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
QString Calculator::number(double value) {
    return QString::number(value, 'g', 15);
}

std::optional<double> Calculator::value() const {
    if (m_error)
        return std::nullopt;
    // A pending operator is not applied here: after "5+3" the value is 3 until "=" or another
    // operator is pressed.
    return m_entry.isEmpty() ? m_accumulator : m_entry.toDouble();
}

// Combines the typed number with the accumulator; press calls it only when something has been
// typed. With no operator pending the number simply becomes the accumulator. Division by zero
// leaves the accumulator alone and sets the error flag.
void Calculator::apply() {
    const double operand = m_entry.toDouble();
    if (m_operator == u'+')
        m_accumulator += operand;
    else if (m_operator == u'-')
        m_accumulator -= operand;
    else if (m_operator == u'*')
        m_accumulator *= operand;
    else if (m_operator == u'/' && operand == 0)
        m_error = true;
    else if (m_operator == u'/')
        m_accumulator /= operand;
    else
        m_accumulator = operand;
}

void Calculator::press(QChar key) {
    // Handled before the error check because "C" is the only key that leaves the error state.
    if (key == u'C') {
        *this = Calculator();
        return;
    }
    if (m_error)
        return;
    if (key.isDigit() || (key == u'.' && !m_entry.contains(u'.'))) {
        m_entry += key;
    } else if (key == u'<') {
        m_entry.chop(1);
    } else if (QStringLiteral("+-*/=").contains(key)) {
        // There is no precedence: "2+3*4=" makes 5 at the "*" and 20 at the "=". With nothing
        // typed the operator is only replaced, so "5+-3=" gives 2.
        if (!m_entry.isEmpty()) {
            apply();
            m_entry.clear();
        }
        // After "=" no operator is pending, so a new number starts afresh while an operator
        // carries on from the result.
        m_operator = key == u'=' ? QChar() : key;
    }
}

CalculatorPopup::CalculatorPopup(double start, std::function<void(double)> accept, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_calculator(start)
    , m_accept(std::move(accept))
    , m_display(new QLabel(m_calculator.display(), this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Panel);
    setAccessibleName(QStringLiteral("计算器"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::StyledPanel);
    m_display->setMinimumHeight(26);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_display, 0, 0, 1, 4);
    // The display takes grid row 0, so these rows land on 1 to 5. The last one has only two keys,
    // which leaves columns 2 and 3 for OK.
    const QList<QStringList> rows = {
        {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("/")},
        {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("*")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-")},
        {QStringLiteral("0"), QStringLiteral("."), QStringLiteral("="), QStringLiteral("+")},
        {QStringLiteral("C"), QStringLiteral("<")}};
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QChar key = rows[r][c].at(0);
            auto* button = new QPushButton(rows[r][c], this);
            // Buttons never take the focus, so typed keys keep reaching keyPressEvent after a
            // click.
            button->setFocusPolicy(Qt::NoFocus);
            button->setFixedWidth(36);
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, r + 1, c);
        }
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, &CalculatorPopup::accept);
    grid->addWidget(ok, rows.size(), 2, 1, 2);
}

void CalculatorPopup::press(QChar key) {
    m_calculator.press(key);
    m_display->setText(m_calculator.value() ? m_calculator.display() : QStringLiteral("E"));
}

void CalculatorPopup::accept() {
    // Completes a pending operation, so "12*3" followed by OK hands back 36. After a division by
    // zero the popup closes without calling m_accept.
    m_calculator.press(u'=');
    if (const auto result = m_calculator.value())
        m_accept(*result);
    close();
}

void CalculatorPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Backspace:
        press(u'<');
        return;
    case Qt::Key_Delete:
        press(u'C');
        return;
    default:
        // Any single character is passed on; Calculator::press ignores those it doesn't know.
        if (const QString text = event->text(); text.size() == 1)
            press(text.at(0));
    }
}

void attachCalculator(QLineEdit* box, std::function<void(double)> accept) {
    QAction* action = box->addAction(QIcon(), QLineEdit::TrailingPosition);
    action->setText(QStringLiteral("计算器"));
    action->setToolTip(QStringLiteral("计算器"));
    // a small "=" glyph drawn from text keeps the box free of image files
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is made into an icon.
        QPainter painter(&glyph);
        painter.drawText(glyph.rect(), Qt::AlignCenter, QStringLiteral("±"));
    }
    action->setIcon(QIcon(glyph));
    QObject::connect(action, &QAction::triggered, box, [box, accept = std::move(accept)] {
        // Checked at each click, because the box may have become read-only or disabled since the
        // button was attached.
        if (box->isReadOnly() || !box->isEnabled())
            return;
        // Text that is not a number starts the calculator at 0. The popup is a child of the box
        // and deletes itself on closing.
        auto* popup = new CalculatorPopup(box->text().toDouble(), accept, box);
        popup->move(box->mapToGlobal(QPoint(0, box->height())));
        popup->show();
    });
}

void attachCalculator(DbEdit* box) {
    attachCalculator(box, [box](double result) {
        const QString text = QString::number(result, 'g', 15);
        // The box shows the result only if the field took it; a refused write leaves the old text.
        if (box->link()->write(text))
            box->setText(text);
    });
}

} // namespace zlv
