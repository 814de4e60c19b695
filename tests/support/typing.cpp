/*
 * Feeds text to a widget by the clipboard and by an input method event, and reads the tool tip.
 */
#include "typing.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QToolTip>

namespace zlv::test {
namespace {

const QString kNothingTold = QStringLiteral("(nothing told)");

} // namespace

void pasteInto(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void commitText(QWidget* box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

void forgetNotice() {
    // The marker has to be real text: showing an empty one hides the tip.
    QToolTip::showText(QPoint(), kNothingTold);
}

QString noticeShown() {
    // A hidden tip counts as nothing told.
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    return shown == kNothingTold ? QString() : shown;
}

} // namespace zlv::test
