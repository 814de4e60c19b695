#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace zlv {

struct AppContext;
struct ChangeLogCriteria;
class DataGrid;
class Dataset;

// "操作记录": the change log for administrators, newest first, searched by days, account, table,
// record and action, fetched as the list is scrolled. The current entry's changed columns show
// their old and new values side by side; the list goes to a workbook. Nothing here writes.
class ChangeLogWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ChangeLogWindow(AppContext& context, QWidget* parent = nullptr);
    ~ChangeLogWindow() override;

    // Commands.
    void search();
    void showAll();
    void exportList();

private:
    QWidget* buildCriteria();
    ChangeLogCriteria criteria() const;
    void runSearch(const ChangeLogCriteria& criteria);
    void showChanges();

    AppContext& m_context;
    Dataset* m_entries;
    QCheckBox* m_fromTicked = nullptr;
    QDateEdit* m_from = nullptr;
    QCheckBox* m_toTicked = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_account = nullptr;
    QComboBox* m_table = nullptr;
    QLineEdit* m_recordKey = nullptr;
    QComboBox* m_action = nullptr;
    DataGrid* m_grid = nullptr;
    QTableWidget* m_changes = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace zlv
