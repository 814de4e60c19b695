#pragma once

#include "services.h"

#include <QObject>

namespace zlv {

class Database;

// Messages that need no answer, told by rules that run inside a store's transaction: a box shown
// there would keep the file's write lock or a server table's lock while it is read, and every
// other seat's store would wait until it is dismissed. So while the database is in a transaction
// the message is shown once control is back in the event loop, after the transaction has ended;
// otherwise at once. Questions are never asked through here (their answer would be lost).
class MessagesAfterTransaction final : public MessageService {
public:
    MessagesAfterTransaction(Database& db, MessageService& messages);

    // Always QMessageBox::NoButton while the message waits.
    QMessageBox::StandardButton show(const Message& message) override;

private:
    Database& m_db;
    MessageService& m_messages;
    QObject m_waiting; // a message still waiting when the rules go is dropped with them
};

} // namespace zlv
