#pragma once

#include "logisticslog.h"

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zlv {

struct AppContext;
class DataGrid;
class DbNavigator;
class LogisticsPage;
class LogisticsRules;

// The logistics window "后勤信息管理中心": the purchase and repair logs, each with its list, its
// page of fields, its record navigator and its two reports. The page shown decides which log
// the list, the navigator and the print menu work on.
class LogisticsWindow : public QDialog {
    Q_OBJECT
public:
    LogisticsWindow(AppContext& context, LogisticsLog opening, QWidget* parent = nullptr);

    LogisticsLog currentLog() const;
    void showLog(LogisticsLog log);

    LogisticsPage& page(LogisticsLog log) const;
    DataGrid& list(LogisticsLog log) const;
    DbNavigator& navigator(LogisticsLog log) const;
    QPushButton& pageButton(LogisticsLog log) const;
    QToolButton& printButton() const { return *m_print; }

    void showAll();
    void printCurrentRecord();
    void printAllRecords();

    // An unstored change is dropped when the window closes.
    void done(int result) override;

private:
    struct LogParts {
        LogisticsLogSetup setup;
        Dataset* dataset = nullptr;
        DataGrid* list = nullptr;
        LogisticsPage* page = nullptr;
        DbNavigator* navigator = nullptr;
        QPushButton* pageButton = nullptr;
    };

    const LogParts& parts(LogisticsLog log) const;
    const LogParts& current() const { return parts(currentLog()); }
    void buildLog(LogParts& log);
    void applyListOrder(const LogParts& log);

    AppContext& m_context;
    LogisticsRules& m_rules;
    QList<LogParts> m_logs; // in the order of LogisticsLog
    QButtonGroup* m_pageButtons;
    QStackedWidget* m_lists;
    QStackedWidget* m_pages;
    QStackedWidget* m_navigators;
    QToolButton* m_print;
};

} // namespace zlv
