#pragma once

#include <QString>

class QWidget;

namespace zlv {

class MessageService;
class DataModule;

// What the user typed in the account details.
struct AccountInput {
    QString realName;
    QString loginName;
    QString password;
    QString confirmation;
    bool isAdmin = false;
};

// Storing and deleting accounts through `accounts.users`, with the account window's messages.
class AccountRules {
public:
    AccountRules(DataModule& dm, MessageService& messages, QWidget* owner);

    // "确认": puts the input into the current or new account, checks it and stores it with the
    // digest of the confirmed password; a new account gets the next free number from 0.
    // True when stored; otherwise the row keeps the input (a taken login name cancels the insert).
    bool store(const AccountInput& input);
    // "删除": account 0 is never deleted; the others after a question. True when deleted.
    bool remove();

private:
    bool check(const AccountInput& input, bool inserting);
    // True when another account holds the name; false with `error` set when the database
    // cannot tell. An edit that keeps the account's stored name is not tested.
    bool loginNameTaken(const QString& loginName, bool inserting, QString* error);

    DataModule& m_dm;
    MessageService& m_messages;
    QWidget* m_owner;
};

} // namespace zlv
