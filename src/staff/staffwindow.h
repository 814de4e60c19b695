#pragma once

#include "records/recordrules.h"
#include "records/recordwindow.h"
#include "staffpages.h"

namespace zlv {

class DetailListPage;
class StaffBasicPage;
class StaffRules;

// "教师信息管理中心": browsing, searching, entering, printing and exporting staff records, and
// the way to their work history and awards.
class StaffWindow final : public RecordWindow, public RecordRulesWindow {
    Q_OBJECT
public:
    explicit StaffWindow(AppContext& context, QWidget* parent = nullptr);
    ~StaffWindow() override;

    StaffPage activePage() const { return StaffPage(currentPage()); }

    // What the staff rules read and ask.
    int activePageIndex() const override { return currentPage(); }
    QWidget* messageOwner() override { return this; }
    void focusRecordNumber() override;
    void openDetailWindowAt(int page) override;

    StaffBasicPage* basicPage = nullptr;
    DetailListPage* workHistoryPage = nullptr;
    DetailListPage* awardsPage = nullptr;

private:
    // Adds the pages; returns the groups that others than administrators cannot change.
    QList<QWidget*> buildPages();
    void openDatasets();
    void pageChanged();
    void closeDatasets();

    StaffRules& m_rules;
};

} // namespace zlv
