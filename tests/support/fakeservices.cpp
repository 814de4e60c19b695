/*
 * Plays the user and the desktop for code that opens message boxes, file dialogs and modal
 * windows. Answers come from queues that a test fills beforehand, one taken per call, and an empty
 * queue falls back to a fixed reply. What was asked is mostly kept in lists for the test to check
 * afterwards.
 */
#include "fakeservices.h"

#include <QDialog>

namespace zlv::test {

QMessageBox::StandardButton FakeMessageService::show(const Message& message) {
    shown << message;
    // Runs after the message is recorded and before the queue is read, so the hook can still queue
    // the answer to this very box.
    if (onShow)
        onShow(message);
    if (!answers.isEmpty())
        return answers.dequeue();
    if (message.defaultButton != QMessageBox::NoButton)
        return message.defaultButton;
    return message.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
}

QStringList FakeMessageService::texts() const {
    QStringList out;
    for (const Message& m : shown)
        out << m.text;
    return out;
}

QString FakeFileDialogService::openFileName(QWidget*, const QString&, const QString&,
                                            const QString& filter) {
    filters << filter;
    return answers.isEmpty() ? QString() : answers.dequeue();
}

QString FakeFileDialogService::saveFileName(QWidget*, const QString&, const QString&,
                                            const QString& filter) {
    filters << filter;
    return answers.isEmpty() ? QString() : answers.dequeue();
}

QString FakeFileDialogService::existingFolder(QWidget*, const QString&, const QString&) {
    return answers.isEmpty() ? QString() : answers.dequeue();
}

int ScriptedModalRunner::exec(QDialog& dialog) {
    titles << dialog.windowTitle();
    if (scripts.isEmpty())
        return QDialog::Rejected;
    // The script leaves the queue before it runs, so a script that opens a second dialog through
    // this runner gets the next script, not itself again.
    return scripts.dequeue()(dialog);
}

bool FakeDesktopService::open(const QUrl& address) {
    opened << address;
    return accepts;
}

} // namespace zlv::test
