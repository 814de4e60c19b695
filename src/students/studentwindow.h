#pragma once

#include "studentwindowstate.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace zlv {

struct AppContext;
class DataGrid;
class DbMemo;
class DbNavigator;
class StudentBasicPage;
class StudentDetailPage;
class StatusPanel;
class StudentRules;

// The view the student window opens in, chosen by the main window's two flags.
enum class StudentWindowView { Records, Fees, Tracking };

// "学生信息管理中心": browsing, searching, entering, printing and exporting student records,
// and the way to their status changes, awards, fees, comments and teaching notes.
class StudentWindow final : public QDialog, public StudentWindowState {
    Q_OBJECT
public:
    explicit StudentWindow(AppContext& context, QWidget* parent = nullptr);
    ~StudentWindow() override;

    StudentWindowView view() const { return m_view; }

    // What the student rules read and ask.
    StudentPage activePage() const override;
    StudentKeys& keys() override { return m_keys; }
    QWidget* messageOwner() override { return this; }
    void focusStudentNumber() override;
    void openDetailWindow(StudentPage page) override;

    // Commands.
    void search();
    void showAll();
    void loadPhoto();
    void clearPhoto();
    void printCurrentRecord();
    void printAllRecords();
    void exportToSpreadsheet();
    void reject() override; // "退出" and Esc

    // Pieces, for the owner and for tests.
    QTabWidget* pages = nullptr;
    QComboBox* searchFieldBox = nullptr;
    QComboBox* searchValueBox = nullptr;
    StatusPanel* searchStatus = nullptr; // the search result line
    DbNavigator* navigator = nullptr;
    QStatusBar* statusBar = nullptr;
    DataGrid* studentList = nullptr;
    StudentBasicPage* basicPage = nullptr;
    StudentDetailPage* statusChangesPage = nullptr;
    StudentDetailPage* awardsPage = nullptr;
    StudentDetailPage* feesPage = nullptr;
    StudentDetailPage* trackingPage = nullptr;
    DbMemo* commentsMemo = nullptr;
    DbMemo* resumeMemo = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* exportButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildStudentList();
    void buildPages();
    void applyView();
    void applyReadOnly();
    void openDatasets();
    void watchKeyBoxes();
    void wireBasicPage();
    void pageChanged();
    void showPhoto();
    void fillSearchChoices();
    void sortStudentList();
    void editStudent();
    void openCommentsEditor();
    void deleteDetail(Dataset* detail);
    void closeDatasets();

    AppContext& m_context;
    StudentRules& m_rules;
    StudentWindowView m_view;
    StudentKeys m_keys;
    bool m_shown = false;
};

} // namespace zlv
