#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;

namespace zlv {

struct AppContext;
class DbEntry;

// "收费信息管理": the current fee row of `students.fees` (the current student's fees when opened
// from the student window's fees page), its personal fee report and the store rule's message.
class FeeWindow final : public QDialog {
    Q_OBJECT
public:
    explicit FeeWindow(AppContext& context, QWidget* parent = nullptr);

    QPushButton* saveAndNewButton() const { return m_saveAndNew; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_print; }

    void saveAndNew();
    void save();
    void print();
    void done(int result) override;

private:
    QGroupBox* requiredGroup();
    QGroupBox* optionalGroup();

    AppContext& m_context;
    DbEntry* m_entry;
    QPushButton* m_saveAndNew;
    QPushButton* m_save;
    QPushButton* m_print;
};

} // namespace zlv
