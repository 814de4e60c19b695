#pragma once

#include "records/recordrules.h"

#include <QObject>

namespace zlv {

class DataModule;
class MessageService;

// The rules of staff records, attached once to `staff.records` by `attach`: required fields,
// the three unique numbers, the staff card register `teachtmp` (slots of their own, the name
// written once), insert and delete on the detail list of the staff window's page, and the
// pending award and work-history changes stored with the staff record. The staff window
// registers itself with `setWindow` while it is open; pages are `StaffPage`s.
class StaffRules : public QObject {
    Q_OBJECT
public:
    // Attaches the rules to dm's datasets; done once, when the commands are set up.
    static StaffRules& attach(DataModule& dm, MessageService& messages);
    // The rules attached to dm.
    [[nodiscard]] static StaffRules& of(DataModule& dm);
    void setWindow(RecordRulesWindow* window) { m_window = window; }

private:
    StaffRules(DataModule& dm, MessageService& messages);
    RecordRulesWindow& window() { return m_window ? *m_window : m_noWindow; }

    RecordRules m_rules;
    RecordRulesWindow* m_window = nullptr;
    NoRecordWindow m_noWindow;
};

} // namespace zlv
