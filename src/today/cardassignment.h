#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace zlv {

class DataModule;
class MessageService;

enum class CardAssignment {
    Assigned,
    Refused, // the student rules (or the length of the card number) refused it, with a message
    Failed,  // the record could not be found or stored; the message said why
};

// Gives the child stored in row `studentRow` of `student` the pick-up card `card`, as any change
// of a student record is made: through the shared student records and their store rules, so a
// card another child holds is refused and the card register follows the record. A refused or
// failed change is cancelled, so the shared records are left browsing.
[[nodiscard]] CardAssignment assignCard(DataModule& dm, MessageService& messages, QWidget* owner,
                                        qint64 studentRow, const QString& card);

} // namespace zlv
