/*
 * Fills a table with swiped cards that belong to no child and lets an administrator hand one of
 * them to a child. showCards rebuilds the table from the data it is given, and selecting a row
 * enables the button that starts assignSelectedCard. That method takes the card number back out of
 * the table, asks for a child, stores the assignment, refreshes an open pick-up listing and then
 * emits cardAssigned. The table itself is not touched by an assignment, so the row stays until
 * showCards is called again.
 */
#include "unknowncardspage.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "cardassignment.h"
#include "presencepage.h"
#include "records/recordrules.h"
#include "store/datamodule.h"
#include "studentpicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zlv {
namespace {

// Leaves out Qt::ItemIsEditable, so the text can be selected but not changed. The item has no
// owner until setItem hands it to the table.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString timeText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

UnknownCardsPage::UnknownCardsPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context) {
    // The column order is shared with showCards, and assignSelectedCard reads the card number back
    // from column 0, so moving a column means changing all three places.
    m_list = new QTableWidget(0, 5);
    m_list->setAccessibleName(QStringLiteral("未登记卡"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("卡号"), QStringLiteral("刷卡机号"),
                                       QStringLiteral("首次刷卡"), QStringLiteral("最近刷卡"),
                                       QStringLiteral("刷卡次数")});
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_assign = new QPushButton(QStringLiteral("分配给幼儿..."));
    m_assign->setAutoDefault(false);
    m_assign->setEnabled(false);
    connect(m_assign, &QPushButton::clicked, this, &UnknownCardsPage::assignSelectedCard);
    // the only change this view makes to stored rows: only for administrators
    const bool admin = context.session.isAdmin;
    // The administrator flag is captured when the page is built, while assignSelectedCard asks the
    // session again, which also covers callers that don't come through the button.
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this, admin] { m_assign->setEnabled(admin && !m_list->selectedItems().isEmpty()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("这些卡的刷卡记录已保存，但不属于任何幼儿，"
                                                 "接送信息中查不到。")),
                       1);
    buttons->addWidget(m_assign);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void UnknownCardsPage::showCards(const UnknownCards& cards) {
    // Dropping the old rows first makes a second call replace the list instead of adding to it.
    m_list->setRowCount(0);
    for (const UnknownCard& card : cards.cards) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, cell(card.card));
        m_list->setItem(row, 1, cell(card.terminals.join(QStringLiteral("、"))));
        m_list->setItem(row, 2, cell(timeText(card.firstSeen)));
        m_list->setItem(row, 3, cell(timeText(card.lastSeen)));
        QTableWidgetItem* count = cell(QString::number(card.swipes));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_list->setItem(row, 4, count);
    }
    spreadColumns(*m_list, *m_list->horizontalHeader());
}

void UnknownCardsPage::assignSelectedCard() {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty() || !m_context.session.isAdmin)
        return;
    // Whole-row, single selection means every selected item lies in the same row, so the first one
    // is enough to find it. The number is copied out before any dialog opens and no longer depends
    // on the table.
    const QString card = m_list->item(selected.first()->row(), 0)->text();
    DataModule& dm = m_context.dm;
    StudentPicker picker(dm.database(), card, this);
    if (m_context.services.modals.exec(picker) != QDialog::Accepted)
        return;
    const std::optional<PickedStudent> student = picker.picked();
    if (!student)
        return;
    // Only a child who already holds a card needs the question, because the new number replaces
    // the old one; a child without a card goes straight to assignCard.
    if (!student->card.isEmpty() &&
        !m_context.services.messages.askYesNo(
            this,
            greeting(QStringLiteral("%1 现在的接送卡号是 %2，改为 %3 后，旧卡的刷卡记录"
                                    "将不再显示在接送信息中。\r\r确定要更换吗？")
                         .arg(student->name, student->card, card)),
            QStringLiteral("警告"), QMessageBox::Warning))
        return;
    // Any result but Assigned ends here, with no refresh and no signal.
    if (assignCard(dm, m_context.services.messages, this, student->row, card) !=
        CardAssignment::Assigned)
        return;
    // an open pick-up listing shows the child's earlier swipes at once
    if (Dataset* listing = dm.terminals.pickUpListing; listing->isActive())
        reportUnlessOk(listing->refresh(), *listing, m_context.services.messages, this);
    // Emitted even when the refresh above failed, since the card has been assigned by then.
    Q_EMIT cardAssigned(
        QStringLiteral("接送卡 %1 已分配给 %2（%3）").arg(card, student->name, student->number));
}

} // namespace zlv
