#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace zlv {

class DataModule;
class Dataset;
class MessageService;

// The messages of the daily-affairs rules, as the windows show them too.
namespace affairsmsg {
// Storing or printing a weekly menu without both dates.
QString menuDatesRequired();
// The weekly menu's delete question.
QString menuDeleteQuestion();
// The notice's delete question.
QString noticeDeleteQuestion();
// Storing a contact without a name.
QString contactNameRequired();
} // namespace affairsmsg

// The record rules of notices, weekly menus and the address book, attached to dm's datasets
// whichever window changes their records: a notice is deleted only after the question; a menu
// needs both dates and is deleted only after the question; a contact needs a name. The window
// that changes the records names itself as the owner of the messages while it is open.
class AffairsRules : public QObject {
    Q_OBJECT
public:
    // Attaches the rules to dm's datasets; done once, when the commands are set up.
    static AffairsRules& attach(DataModule& dm, MessageService& messages);
    // The rules attached to dm.
    [[nodiscard]] static AffairsRules& of(DataModule& dm);

    void setMessageOwner(QWidget* owner) { m_owner = owner; }
    QWidget* messageOwner() const { return m_owner; }

    [[nodiscard]] bool beforeNoticeDelete(Dataset& notices);
    [[nodiscard]] bool beforeMenuPost(Dataset& menus);
    [[nodiscard]] bool beforeMenuDelete(Dataset& menus);
    [[nodiscard]] bool beforeContactPost(Dataset& contacts);

private:
    explicit AffairsRules(DataModule& dm, MessageService& messages);

    MessageService& m_messages;
    QPointer<QWidget> m_owner;
};

// True when the menu on the dataset's current row has a start and an end date.
[[nodiscard]] bool menuHasBothDates(const Dataset& menus);

} // namespace zlv
