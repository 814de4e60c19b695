#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace zlv {

// A label for a field: the label is the field's buddy and its caption (without blanks and the
// colon at the end) the field's accessible name.
QLabel* captionFor(const QString& caption, QWidget* field);

// Fixed dialogs keep the size their layout gives them and sit in the middle of the screen.
void centreOnScreen(QWidget& window);

} // namespace zlv
