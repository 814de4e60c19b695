#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>

class QWidget;

namespace zlv {

class Dataset;
class MessageService;
class DataModule;

// The fee total: the four amounts less the amount to be returned, an empty amount counting as 0.
// Empty when an amount is not a number.
std::optional<double> feeTotal(const Dataset& ds, int row);

// The fee rules attached to dm's datasets: the store rule of `students.fees` (a fee belongs to
// the current student; date, payer and receiver are required) and the total `calc` of
// `students.fees` and `students.feeList`. The window that stores fees names itself as the owner
// of the rules' messages while it is open.
class FeeRules : public QObject {
    Q_OBJECT
public:
    // Attaches the rules to dm's datasets; done once, when the commands are set up.
    static FeeRules& attach(DataModule& dm, MessageService& messages);
    // The rules attached to dm.
    [[nodiscard]] static FeeRules& of(DataModule& dm);

    void setMessageOwner(QWidget* owner) { m_owner = owner; }
    [[nodiscard]] bool beforeFeePost(Dataset& ds);

private:
    FeeRules(DataModule& dm, MessageService& messages);

    DataModule& m_dm;
    MessageService& m_messages;
    QPointer<QWidget> m_owner;
};

} // namespace zlv
