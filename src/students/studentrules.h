#pragma once

#include "studentwindowstate.h"

#include <QObject>
#include <memory>

namespace zlv {

class Dataset;
class MessageService;
class Tdm;

// The rules of student records and of their award and status-change histories, attached to the
// data module's datasets: required fields, the three unique numbers, the card register `tmp`,
// and the redirection of insert and delete to the detail list of the student window's page.
class StudentRules : public QObject {
    Q_OBJECT
public:
    // Attaches the rules to dm's datasets (once; later calls return the same rules).
    static StudentRules& install(Tdm& dm, MessageService& messages);
    // The installed rules, or null.
    static StudentRules* of(Tdm& dm);

    // The student window registers itself while it is open (null when it closes).
    void setWindow(StudentWindowState* window) { m_window = window; }
    StudentWindowState& window();

    bool tblstuBeforeInsert(Dataset& ds);
    bool tblstuBeforePost(Dataset& ds);
    bool tblstuBeforeDelete(Dataset& ds);
    bool tblawdBeforePost(Dataset& ds);
    bool tblmodhisBeforePost(Dataset& ds);

    // On the fees page, limits `tblcharge` to the current student's fees.
    void FilterCharges();

private:
    StudentRules(Tdm& dm, MessageService& messages);

    bool requiredFieldsFilled(Dataset& ds);
    bool isHeld(const QString& column, const QString& value);
    bool refuseIfHeld(const QString& column, const QString& value, const QString& body);
    void appendRegisterRow(Dataset& ds);
    void updateRegister(Dataset& ds, const QString& key);
    void deleteRegisterRows(const QString& stuid);
    bool requireType(Dataset& ds, const QString& field);

    class NoWindow;

    Tdm& m_dm;
    MessageService& m_messages;
    StudentWindowState* m_window = nullptr;
    std::unique_ptr<StudentWindowState> m_noWindow;
};

// "用户你好：", two carriage returns and the body: the greeting most messages begin with.
QString greeting(const QString& body);

} // namespace zlv
