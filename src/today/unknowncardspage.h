#pragma once

#include "todayreads.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace zlv {

struct AppContext;

// Pick-up cards that no child holds, with the terminals that read them, when they were first and
// last seen and how often; an administrator gives the selected card to a child from here.
class UnknownCardsPage : public QWidget {
    Q_OBJECT
public:
    explicit UnknownCardsPage(AppContext& context, QWidget* parent = nullptr);

    void showCards(const UnknownCards& cards);
    // Asks which child gets the selected card and stores it through the student rules.
    void assignSelectedCard();

    QTableWidget* list() const { return m_list; }
    QPushButton* assignButton() const { return m_assign; }

Q_SIGNALS:
    void cardAssigned(const QString& text); // what the status line says afterwards

private:
    AppContext& m_context;
    QTableWidget* m_list;
    QPushButton* m_assign;
};

} // namespace zlv
