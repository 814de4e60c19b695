/*
 * Passes messages on at once, or through the event loop while a transaction is open.
 */
#include "messagesaftertransaction.h"

#include "store/database.h"

namespace zlv {

MessagesAfterTransaction::MessagesAfterTransaction(Database& db, MessageService& messages)
    : m_db(db)
    , m_messages(messages) {}

QMessageBox::StandardButton MessagesAfterTransaction::show(const Message& message) {
    if (!m_db.inTransaction())
        return m_messages.show(message);
    // The message is captured by value, since the caller's reference may be gone when the queued
    // call runs. With m_waiting as context, Qt drops the call if this object is destroyed first.
    QMetaObject::invokeMethod(
        &m_waiting, [this, message] { m_messages.show(message); }, Qt::QueuedConnection);
    return QMessageBox::NoButton;
}

} // namespace zlv
