#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace zlv {

struct AppContext;
class FeesPage;
class PresencePage;
class StatusPanel;
class UnknownCardsPage;

// "今日概况": who is still here (children and staff), the cards no child holds and the day's and
// month's fees. It reads everything again after every terminal read and on "刷新".
class TodayWindow : public QDialog {
    Q_OBJECT
public:
    enum class Page { Children, Staff, UnknownCards, Fees };

    explicit TodayWindow(AppContext& context, QWidget* parent = nullptr);

    void showPage(Page page);
    void refresh();

    PresencePage& childrenPage() const { return *m_children; }
    PresencePage& staffPage() const { return *m_staff; }
    UnknownCardsPage& unknownCardsPage() const { return *m_unknownCards; }
    FeesPage& feesPage() const { return *m_fees; }
    QTabWidget& pages() const { return *m_pages; }
    QString statusText() const;

private:
    AppContext& m_context;
    QTabWidget* m_pages;
    PresencePage* m_children;
    PresencePage* m_staff;
    UnknownCardsPage* m_unknownCards;
    FeesPage* m_fees;
    StatusPanel* m_status;
};

} // namespace zlv
