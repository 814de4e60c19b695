#pragma once

#include "keyvalues.h"
#include "studentpages.h"

class QWidget;

namespace zlv {

// What the student rules read from the student window and ask of it. The window registers
// itself with the rules while it is open; without a window the rules see the first page and no
// before values.
class StudentWindowState {
public:
    virtual ~StudentWindowState() = default;

    virtual StudentPage activePage() const = 0;
    virtual StudentKeys& keys() = 0;
    // Owner of the rules' message boxes.
    virtual QWidget* messageOwner() = 0;
    // Moves the input focus to the student number box.
    virtual void focusStudentNumber() = 0;
    // Opens the detail window of a detail page modally on the detail dataset's current row.
    virtual void openDetailWindow(StudentPage page) = 0;
};

} // namespace zlv
