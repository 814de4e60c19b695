#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace zlv {

class DbEdit;

// The arithmetic of the amount boxes' pocket calculator: keys in, display text out.
// Keys: digits, ".", "+", "-", "*", "/", "=", "C" (clear), "<" (erase the last digit).
class Calculator {
public:
    explicit Calculator(double start = 0);

    void press(QChar key);
    QString display() const { return m_entry.isEmpty() ? number(m_accumulator) : m_entry; }
    // The value on show, or empty after a division by zero.
    std::optional<double> value() const;

private:
    static QString number(double value);
    void apply();

    double m_accumulator = 0;
    QChar m_operator;
    QString m_entry; // digits typed since the last operator; empty shows the accumulator
    bool m_error = false;
};

// A calculator that pops up under an amount box and hands its result back with "OK" or Enter.
class CalculatorPopup : public QFrame {
    Q_OBJECT
public:
    CalculatorPopup(double start, std::function<void(double)> accept, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(QChar key);
    void accept();

    Calculator m_calculator;
    std::function<void(double)> m_accept;
    QLabel* m_display;
};

// Gives a data-aware amount box a button that pops up the calculator; the result is written to
// the box's field as if typed.
void attachCalculator(DbEdit* box);
// The same for any amount box: `accept` receives the result.
void attachCalculator(QLineEdit* box, std::function<void(double)> accept);

} // namespace zlv
