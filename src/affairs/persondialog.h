#pragma once

#include "messageownerscope.h"

#include <QDialog>

class QPushButton;

namespace zlv {

struct AppContext;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbEntry;
class DbMemo;

// "人员信息管理": one contact of the address book. Closing it by any means drops the change
// still pending, so a contact refused on "保存" is gone with the dialog. A user without
// administrator rights reads the contact and may write to it, but stores nothing.
class PersonDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PersonDialog(AppContext& context, QWidget* parent = nullptr);
    ~PersonDialog() override;

    // Commands.
    void storeAndStartNew(); // "保存并新添"
    void store();            // "保存"
    void writeMail();        // "写信联系"
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cancelPending();

    AppContext& m_context;
    DbEdit* m_nameBox = nullptr;
    DbComboBox* m_sexBox = nullptr;
    DbDateEdit* m_birthBox = nullptr;
    DbEdit* m_phoneBox = nullptr;
    DbEdit* m_mobileBox = nullptr;
    DbEdit* m_qqBox = nullptr;
    DbEdit* m_emailBox = nullptr;
    DbEdit* m_addressBox = nullptr;
    DbMemo* m_remarkBox = nullptr;
    QPushButton* m_storeAndNewButton = nullptr;
    QPushButton* m_storeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_mailButton = nullptr;
    MessageOwnerScope m_ownerScope;
    DbEntry* m_entry;
};

} // namespace zlv
