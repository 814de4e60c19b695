#pragma once

#include <QDialog>
#include <functional>

class QTabWidget;

namespace zlv {

struct AppContext;
class QueryPage;

// How the query window opens the record windows on the picked row (a bookmark of the shared
// records): each runs its window modally and returns when it has closed.
struct RecordWindowOpeners {
    using Opener = std::function<void(QWidget* owner, qint64 row)>;
    Opener student;
    Opener staff;
};

// "信息综合查询中心": combined searches over students, staff and fees, each page filling the
// shared dataset that the student and staff windows show, and the fee list report.
class QueryWindow final : public QDialog {
    Q_OBJECT
public:
    QueryWindow(AppContext& context, RecordWindowOpeners openers, QWidget* parent = nullptr);
    ~QueryWindow() override;

    QTabWidget* pages = nullptr;
    QueryPage* studentPage = nullptr;
    QueryPage* staffPage = nullptr;
    QueryPage* feePage = nullptr;

    // "清空" on a page: the criteria of every page, then that page's result.
    void clearAll(QueryPage& page);
    void openStudent();
    void openStaffMember();
    void printFeeList();

private:
    QueryPage* addPage(QueryPage* page);

    AppContext& m_context;
    RecordWindowOpeners m_openers;
};

} // namespace zlv
