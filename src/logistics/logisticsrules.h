#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace zlv {

class Dataset;
class DataModule;
class MessageService;

// The rules of the purchase and repair logs, attached to dm's datasets so that they hold
// whichever window changes a record: number and item name are required (a refused purchase stays
// in editing, a refused repair loses its pending change), and a deletion is confirmed first.
// Numbers are free text and may repeat.
class LogisticsRules : public QObject {
    Q_OBJECT
public:
    // Attaches the rules to dm's datasets; done once, when the commands are set up.
    static LogisticsRules& attach(DataModule& dm, MessageService& messages);
    // The rules attached to dm.
    [[nodiscard]] static LogisticsRules& of(DataModule& dm);

    // The window that changes records names itself as the owner of the rules' messages.
    void setMessageOwner(QWidget* owner) { m_owner = owner; }

    [[nodiscard]] bool beforePurchasePost(Dataset& ds);
    [[nodiscard]] bool beforeRepairPost(Dataset& ds);
    [[nodiscard]] bool beforeDelete(Dataset& ds);

private:
    LogisticsRules(DataModule& dm, MessageService& messages);
    bool hasNumberAndName(const Dataset& ds, const QString& nameField);

    MessageService& m_messages;
    QPointer<QWidget> m_owner;
};

} // namespace zlv
