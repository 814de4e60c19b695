#pragma once

#include "todayreads.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace zlv {

// Fees taken per class on the day and in its month, with the totals.
class FeesPage : public QWidget {
    Q_OBJECT
public:
    explicit FeesPage(QWidget* parent = nullptr);

    void showTotals(const FeeTotals& totals);

    QTableWidget* table() const { return m_table; }
    QLabel* note() const { return m_note; }

private:
    QTableWidget* m_table;
    QLabel* m_note;
};

// An amount as the day's figures show it: two decimals, grouped thousands.
QString amountText(double amount);

} // namespace zlv
