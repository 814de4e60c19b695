#pragma once

#include "store/dataset.h"
#include "studentwindowstate.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace zlv {

class Dataset;
class MessageService;
class DataModule;

// The rules of student records and of their award and status-change histories, attached to the
// data module's datasets: required fields, the three unique numbers, the card register `tmp`,
// and the redirection of insert and delete to the detail list of the student window's page.
class StudentRules : public QObject {
    Q_OBJECT
public:
    // Attaches the rules to dm's datasets (once; later calls return the same rules).
    static StudentRules& install(DataModule& dm, MessageService& messages);
    // The installed rules, or null.
    static StudentRules* of(DataModule& dm);

    // The student window registers itself while it is open (null when it closes).
    void setWindow(StudentWindowState* window) { m_window = window; }
    StudentWindowState& window();
    // The dialog that stores award and status-change rows owns the messages of their rules.
    void setDetailOwner(QWidget* owner) { m_detailOwner = owner; }

    bool beforeStudentInsert(Dataset& ds);
    bool beforeStudentPost(Dataset& ds);
    bool beforeStudentDelete(Dataset& ds);
    bool beforeAwardPost(Dataset& ds);
    bool beforeStatusChangePost(Dataset& ds);

    // On the fees page, limits `students.fees` to the current student's fees.
    void filterFeesToStudent();

private:
    StudentRules(DataModule& dm, MessageService& messages);

    bool requiredFieldsFilled(Dataset& ds);
    bool isHeld(const QString& column, const QString& value, Dataset::Bookmark self);
    bool refuseIfHeld(const QString& column, const QString& value, const QString& body,
                      Dataset::Bookmark self = -1);
    void appendRegisterRow(Dataset& ds);
    void updateRegister(Dataset& ds, const QString& key);
    void deleteRegisterRows(const QString& stuid);
    bool requireType(Dataset& ds, const QString& field);

    class NoWindow;

    DataModule& m_dm;
    MessageService& m_messages;
    StudentWindowState* m_window = nullptr;
    QPointer<QWidget> m_detailOwner;
    std::unique_ptr<StudentWindowState> m_noWindow;
};

// "用户你好：", two carriage returns and the body: the greeting most messages begin with.
QString greeting(const QString& body);

} // namespace zlv
