#pragma once

#include <QDateTime>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <memory>

class QDialog;
class QUrl;
class QWidget;

namespace zlv {

// A message box as the program asks for it. Tests read these back exactly.
struct Message {
    QPointer<QWidget> owner;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Buttons that say what they do ("重试"), in place of their standard texts.
using ButtonTexts = QMap<QMessageBox::StandardButton, QString>;

// Every message box and question of the program goes through here.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual QMessageBox::StandardButton show(const Message& message) = 0;
    // A question whose buttons are named by what they do.
    virtual QMessageBox::StandardButton choose(const Message& message, const ButtonTexts& texts) {
        Q_UNUSED(texts);
        return show(message);
    }

    // The application's standard error box, for failures no rule handles.
    QMessageBox::StandardButton error(QWidget* owner, const QString& text);
    QMessageBox::StandardButton info(QWidget* owner, const QString& text, const QString& caption);
    QMessageBox::StandardButton warning(QWidget* owner, const QString& text,
                                        const QString& caption);
    bool askYesNo(QWidget* owner, const QString& text, const QString& caption,
                  QMessageBox::Icon icon = QMessageBox::Question);
};

// Every file dialog of the program goes through here.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen file, or an empty string when the user cancels.
    virtual QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString existingFolder(QWidget* owner, const QString& caption,
                                   const QString& folder) = 0;
};

// Every modal window is shown through here, so that a test can play the user's part.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int exec(QDialog& dialog) = 0;
};

// The clock and the time-outs. Intervals are stated as the program means them; a test source
// may shorten them so that a terminal exchange runs in milliseconds.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual int interval(int milliseconds) const { return milliseconds; }
};

// Every hand-over to the user's other programs (a written workbook, the help, web and mail
// addresses) goes through here, so that a test can see it without launching anything.
class DesktopService {
public:
    virtual ~DesktopService() = default;
    // False when no program takes the file or address.
    [[nodiscard]] virtual bool open(const QUrl& address) = 0;
    // Where the user keeps documents: written spreadsheets go into a folder of their own here.
    virtual QString documentsFolder() const = 0;
};

// The services a window is given when it is created.
struct Services {
    MessageService& messages;
    FileDialogService& files;
    ModalRunner& modals;
    TimeSource& time;
    DesktopService& desktop;
};

// Hands an address (a web page, a mail, a file) to the desktop; when no program takes it the
// user is told in Chinese what to install, and false is returned.
bool openOnDesktop(const Services& services, QWidget* owner, const QUrl& address);

// The implementations that talk to the user.
class WidgetMessageService final : public MessageService {
public:
    QMessageBox::StandardButton show(const Message& message) override;
    QMessageBox::StandardButton choose(const Message& message, const ButtonTexts& texts) override;
};

class WidgetFileDialogService final : public FileDialogService {
public:
    QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString existingFolder(QWidget* owner, const QString& caption, const QString& folder) override;
};

// The box WidgetMessageService shows: Enter takes the default button, Esc answers "No" to a
// question and "OK" to a notice, and Y and N (the mnemonics of "是(&Y)" and "否(&N)") answer a
// question without a modifier.
[[nodiscard]] std::unique_ptr<QMessageBox> buildMessageBox(const Message& message,
                                                           const ButtonTexts& texts = {});

class DialogModalRunner final : public ModalRunner {
public:
    int exec(QDialog& dialog) override;
};

class SystemDesktopService final : public DesktopService {
public:
    bool open(const QUrl& address) override;
    QString documentsFolder() const override;
};

} // namespace zlv
