#pragma once

#include "records/recordwindow.h"
#include "studentwindowstate.h"

namespace zlv {

class DbMemo;
class DetailListPage;
class StudentBasicPage;
class StudentRules;

// The view the student window opens in, chosen by the main window's two flags.
enum class StudentWindowView { Records, Fees, Tracking };

// "学生信息管理中心": browsing, searching, entering, printing and exporting student records,
// and the way to their status changes, awards, fees, comments and teaching notes.
class StudentWindow final : public RecordWindow, public StudentWindowState {
    Q_OBJECT
public:
    explicit StudentWindow(AppContext& context, QWidget* parent = nullptr);
    ~StudentWindow() override;

    StudentWindowView view() const { return m_view; }

    // What the student rules read and ask.
    StudentPage activePage() const override;
    QWidget* messageOwner() override { return this; }
    void focusStudentNumber() override;
    void openDetailWindow(StudentPage page) override;

    // Pieces, for the owner and for tests.
    DataGrid* studentList = nullptr;
    StudentBasicPage* basicPage = nullptr;
    DetailListPage* statusChangesPage = nullptr;
    DetailListPage* awardsPage = nullptr;
    DetailListPage* feesPage = nullptr;
    DetailListPage* trackingPage = nullptr;
    DbMemo* commentsMemo = nullptr;
    DbMemo* resumeMemo = nullptr;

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
};

} // namespace zlv
