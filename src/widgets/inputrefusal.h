#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace zlv {

// Input refused where it is typed: a keystroke, paste, drop or input-method text that would
// leave a text the box may not hold is not taken, the box stays as it was (caret and undo
// included), and the reason is shown beside its caret.

// A box bound to a field: text the store cannot keep (unstorableTextProblem). A half character
// left by the box's length limit is no refusal: the field's link drops it.
void refuseUnstorableInput(QLineEdit& box);

// A search box: a text too long to search for, or one the store cannot take
// (searchTextProblem), so no search runs with it and the list stays as it was.
void refuseUnsearchableInput(QLineEdit& box);

// Shows beside the box's caret why input was not taken. It stays until the user moves on, so
// nothing is refused without a word.
void showInputRefusal(QWidget& box, const QString& problem);

// The text without the half character a length limit of `limit` characters (0: none) leaves at
// its end when it cuts a character outside the basic plane in two.
[[nodiscard]] QString withoutCutCharacter(const QString& text, int limit);

} // namespace zlv
