#pragma once

#include "records/recordwindow.h"
#include "studentwindowstate.h"

namespace zlv {

class DbMemo;
class DetailListPage;
class StudentBasicPage;
class StudentRules;

// The view the student window opens in: each student command opens its own.
enum class StudentWindowView { Records, Fees, Tracking };

// "学生信息管理中心": browsing, searching, entering, printing and exporting student records,
// and the way to their status changes, awards, fees, comments and teaching notes.
class StudentWindow final : public RecordWindow, public StudentWindowState {
    Q_OBJECT
public:
    StudentWindow(AppContext& context, StudentWindowView view, QWidget* parent = nullptr);
    ~StudentWindow() override;

    StudentWindowView view() const { return m_view; }

    // What the student rules read and ask.
    StudentPage activePage() const override;
    QWidget* messageOwner() override { return this; }
    void focusStudentNumber() override;
    void openDetailWindow(StudentPage page) override;

protected:
    void firstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void applyView();
    void openDatasets();
    void wireLists();
    void pageChanged();
    void openCommentsEditor();
    void deleteDetail(Dataset* detail);
    void closeDatasets();

    StudentRules& m_rules;
    StudentWindowView m_view;
    StudentBasicPage* m_basicPage = nullptr;
    DetailListPage* m_statusChangesPage = nullptr;
    DetailListPage* m_awardsPage = nullptr;
    DetailListPage* m_feesPage = nullptr;
    DetailListPage* m_trackingPage = nullptr;
    DbMemo* m_commentsMemo = nullptr;
    DbMemo* m_resumeMemo = nullptr;
};

} // namespace zlv
