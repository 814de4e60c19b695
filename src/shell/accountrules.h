#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace zlv {

class Dataset;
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

// What the accounts window holds beyond the account record: the details typed in it.
class PendingAccountDetails {
public:
    virtual ~PendingAccountDetails() = default;
    // Settles the details before the record is stored: true lets the store go on.
    [[nodiscard]] virtual bool settle(Dataset& users) = 0;
};

// The store rule of `accounts.users`, attached once: the details belong to the account record,
// so whatever stores it while the accounts window is open (a move to another row, closing the
// window) first settles what the details hold. The window names itself while it is open.
class AccountStoreRule : public QObject {
    Q_OBJECT
public:
    // Attaches the rule to dm's accounts; done once, when the commands are set up.
    static AccountStoreRule& attach(DataModule& dm);
    // The rule attached to dm.
    [[nodiscard]] static AccountStoreRule& of(DataModule& dm);

    void setDetails(PendingAccountDetails* details) { m_details = details; }

private:
    explicit AccountStoreRule(DataModule& dm);

    PendingAccountDetails* m_details = nullptr;
};

} // namespace zlv
