#pragma once

#include "records/recordrules.h"
#include "studentpages.h"

class QWidget;

namespace zlv {

// What the student rules read from the student window and ask of it. The window registers
// itself with the rules while it is open; without a window the rules see the first page.
class StudentWindowState : public RecordRulesWindow {
public:
    virtual StudentPage activePage() const = 0;
    // Moves the input focus to the student number box.
    virtual void focusStudentNumber() = 0;
    // Opens the detail window of a detail page modally on the detail dataset's current row.
    virtual void openDetailWindow(StudentPage page) = 0;

    int activePageIndex() const final { return int(activePage()); }
    void focusRecordNumber() final { focusStudentNumber(); }
    void openDetailWindowAt(int page) final { openDetailWindow(StudentPage(page)); }
};

} // namespace zlv
