#pragma once

#include "records/recordrules.h"
#include "studentpages.h"

class QWidget;

namespace zlv {

// The before and current values of student number, card ID number and card number
// (`old_stuid`/`new_stuid`, `old_per_id`/`new_per_id`, `old_per_card`/`new_per_card`).
struct StudentKeys {
    KeyValue stuid;
    KeyValue perId;
    KeyValue perCard;

    bool anyBefore() const { return stuid.hasBefore() || perId.hasBefore() || perCard.hasBefore(); }
    void clearBefore() {
        stuid.before.clear();
        perId.before.clear();
        perCard.before.clear();
    }
    KeyValue& operator[](RecordKey key) {
        return key == RecordKey::Number ? stuid : key == RecordKey::CardId ? perId : perCard;
    }
};

// What the student rules read from the student window and ask of it. The window registers
// itself with the rules while it is open; without a window the rules see the first page and no
// before values.
class StudentWindowState : public RecordRulesWindow {
public:
    virtual StudentPage activePage() const = 0;
    virtual StudentKeys& keys() = 0;
    // Moves the input focus to the student number box.
    virtual void focusStudentNumber() = 0;
    // Opens the detail window of a detail page modally on the detail dataset's current row.
    virtual void openDetailWindow(StudentPage page) = 0;

    int activePageIndex() const final { return int(activePage()); }
    KeyValue& key(RecordKey which) final { return keys()[which]; }
    void focusRecordNumber() final { focusStudentNumber(); }
    void openDetailWindowAt(int page) final { openDetailWindow(StudentPage(page)); }
};

} // namespace zlv
