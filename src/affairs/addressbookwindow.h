#pragma once

#include "messageownerscope.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zlv {

struct AppContext;
class DataGrid;
class PersonDialog;

// "地址信息": the contacts, searched by one of seven fields, added in a person dialog beside the
// list (one at a time), changed in a modal one, deleted after a question and printed as a list.
// A user without administrator rights searches, prints and reads contacts only.
class AddressBookWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AddressBookWindow(AppContext& context, QWidget* parent = nullptr);
    ~AddressBookWindow() override;

    // Esc, "退出" and the close box ask before a typed change goes.
    void done(int result) override;

    // Commands.
    void chooseSearchField();
    void search();
    void addContact();    // "新增" and Insert
    void editContact();   // "修改" and a double-click
    void deleteContact(); // "删除" and Delete
    void printList();

    // The person dialog of a new contact while it is open.
    PersonDialog* newContactDialog() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeNewContactDialog();
    QWidget* buildSearchArea();
    void sortByName();

    AppContext& m_context;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QComboBox* m_searchFieldBox = nullptr;
    QLineEdit* m_searchTextBox = nullptr;
    DataGrid* m_contactList = nullptr;
    MessageOwnerScope m_ownerScope;
    QPointer<PersonDialog> m_newContactDialog;
    bool m_shown = false;
};

} // namespace zlv
