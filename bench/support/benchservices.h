#pragma once

#include "app/services.h"

#include <QDir>
#include <cstdio>

namespace zlv::bench {

// Answers every question with "Yes" and prints what would have been shown.
class PrintingMessages final : public MessageService {
public:
    QMessageBox::StandardButton show(const Message& message) override {
        if (message.buttons.testFlag(QMessageBox::Yes))
            return QMessageBox::Yes;
        std::printf("  message: %s\n", qPrintable(message.text));
        return QMessageBox::Ok;
    }
};

class NoFiles final : public FileDialogService {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

class NoModals final : public ModalRunner {
public:
    int exec(QDialog&) override { return 0; }
};

// The program's intervals divided, so that fixed pauses do not hide the work itself.
class ScaledTime final : public TimeSource {
public:
    explicit ScaledTime(int divisor)
        : m_divisor(divisor) {}
    int interval(int milliseconds) const override { return milliseconds / m_divisor; }

private:
    int m_divisor;
};

class NoDesktop final : public DesktopService {
public:
    bool open(const QUrl&) override { return false; }
    QString documentsFolder() const override { return QDir::tempPath(); }
};

// Services for driving the program without a user: questions answered "Yes", messages printed,
// no files, dialogs or desktop, the program's pauses divided.
struct UnattendedServices {
    explicit UnattendedServices(int pauseDivisor)
        : time(pauseDivisor) {}

    PrintingMessages messages;
    NoFiles files;
    NoModals modals;
    ScaledTime time;
    NoDesktop desktop;
    Services services{messages, files, modals, time, desktop};
};

} // namespace zlv::bench
