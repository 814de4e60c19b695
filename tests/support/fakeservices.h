#pragma once

#include "app/services.h"

#include <QList>
#include <QQueue>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

namespace zlv::test {

// Records every message and answers from a script (default: the box's default button, or OK).
class FakeMessageService final : public MessageService {
public:
    QMessageBox::StandardButton show(const Message& message) override;

    QList<Message> shown;
    QQueue<QMessageBox::StandardButton> answers;
    // Runs while the box is open, before it is answered: what other seats do meanwhile.
    std::function<void(const Message&)> onShow;

    QStringList texts() const;
};

class FakeFileDialogService final : public FileDialogService {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& filter) override;
    QString existingFolder(QWidget*, const QString&, const QString&) override;

    QQueue<QString> answers; // empty string: the user cancels
    QStringList filters;     // the filters the dialogs were opened with
};

// Plays the user's part in a modal window: the script receives the dialog and returns the
// result the window's exec would have returned.
class ScriptedModalRunner final : public ModalRunner {
public:
    using Script = std::function<int(QDialog&)>;
    int exec(QDialog& dialog) override;

    QQueue<Script> scripts; // without a script the dialog is rejected
    QStringList titles;     // window titles of the dialogs run
};

class InstantTimeSource final : public TimeSource {
public:
    QDateTime now() const override { return fixedNow.isValid() ? fixedNow : TimeSource::now(); }
    int interval(int milliseconds) const override { return milliseconds / divisor; }

    QDateTime fixedNow;
    int divisor = 100;
};

// Records what the program hands to the desktop; `accepts` says whether a program takes it.
class FakeDesktopService final : public DesktopService {
public:
    bool open(const QUrl& address) override;
    QString documentsFolder() const override { return documents.path(); }

    QList<QUrl> opened;
    bool accepts = true;
    QTemporaryDir documents;
};

// A complete set of scripted services.
struct FakeServices {
    FakeMessageService messages;
    FakeFileDialogService files;
    ScriptedModalRunner modals;
    InstantTimeSource time;
    FakeDesktopService desktop;

    Services services() { return {messages, files, modals, time, desktop}; }
};

} // namespace zlv::test
