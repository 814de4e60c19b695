/*
 * Shows the fees per class for the day and the month in a read-only table that ends with a row of
 * totals, and below it a note about amounts that could not be read. showTotals() rebuilds the
 * whole table on each call.
 */
#include "feespage.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zlv {

// The locale is fixed, so the text does not follow the system settings: 12345.6 becomes 12,345.60.
QString amountText(double amount) {
    return QLocale(QLocale::Chinese, QLocale::China).toString(amount, 'f', 2);
}

FeesPage::FeesPage(QWidget* parent)
    : QWidget(parent) {
    m_table = new QTableWidget(0, 3);
    m_table->setAccessibleName(QStringLiteral("收费统计"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("班级"), QStringLiteral("今日收费"), QStringLiteral("本月收费")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_note = new QLabel;
    m_note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_note);
}

void FeesPage::showTotals(const FeeTotals& totals) {
    m_table->setRowCount(0);
    // A copy, so that the totals row can be added and go through the same loop as the classes. Its
    // sums come from the caller and are not added up here.
    QList<GroupFees> rows = totals.groups;
    rows << GroupFees{QStringLiteral("合计"), totals.day, totals.month};
    for (const GroupFees& group : rows) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QStringList texts{group.group, amountText(group.day), amountText(group.month)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setTextAlignment((column == 0 ? Qt::AlignLeft : Qt::AlignRight) |
                                   Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    // With nothing unreadable the text is set to empty, which removes a note left by an earlier
    // call.
    m_note->setText(
        totals.unreadable > 0
            ? QStringLiteral("本月有 %1 笔收费的金额不是数字，未计入合计。").arg(totals.unreadable)
            : QString());
}

} // namespace zlv
