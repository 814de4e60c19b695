#pragma once

#include <QString>

class QWidget;

namespace zlv::test {

// Text as the user brings it into a box: pasted with the keyboard, or committed by an input
// method (Chinese text is committed, not keyed).
void pasteInto(QWidget* box, const QString& text);
void commitText(QWidget* box, const QString& text);

// What the program told beside a box when it refused input: the application's one tool tip.
// forgetNotice() puts a marker in it, so that noticeShown() is empty when nothing was told since.
void forgetNotice();
QString noticeShown();

} // namespace zlv::test
