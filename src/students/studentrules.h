#pragma once

#include "app/messagesaftertransaction.h"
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
    // Attaches the rules to dm's datasets; done once, when the commands are set up.
    static StudentRules& attach(DataModule& dm, MessageService& messages);
    // The rules attached to dm.
    [[nodiscard]] static StudentRules& of(DataModule& dm);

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

    bool requireType(Dataset& ds, const QString& field);

    class NoWindow;

    DataModule& m_dm;
    MessageService& m_messages;
    MessagesAfterTransaction m_told; // what the detail rules say while a store is open
    RecordRules m_records;
    StudentWindowState* m_window = nullptr;
    QPointer<QWidget> m_detailOwner;
    std::unique_ptr<StudentWindowState> m_noWindow;
};

} // namespace zlv
