/*
 * Turns the program's requests for boxes, file dialogs, modal windows and desktop programs into Qt
 * calls. The convenience calls of MessageService fill in a Message and end in the virtual show(),
 * so a substitute service sees them all by overriding that one method. The widget version builds a
 * fresh box for each message and runs it until it is answered. openOnDesktop() joins two services:
 * it tries the desktop first and falls back to a warning box.
 */
#include "services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>

namespace zlv {

QMessageBox::StandardButton MessageService::error(QWidget* owner, const QString& text) {
    return show({owner, text, QApplication::applicationName(), QMessageBox::Critical,
                 QMessageBox::Ok, QMessageBox::Ok});
}

QMessageBox::StandardButton MessageService::info(QWidget* owner, const QString& text,
                                                 const QString& caption) {
    return show({owner, text, caption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

QMessageBox::StandardButton MessageService::warning(QWidget* owner, const QString& text,
                                                    const QString& caption) {
    return show({owner, text, caption, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
}

bool MessageService::askYesNo(QWidget* owner, const QString& text, const QString& caption,
                              QMessageBox::Icon icon) {
    // Only Yes gives true; No, Esc or any other result show() may return counts as a refusal.
    return show({owner, text, caption, icon, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes}) == QMessageBox::Yes;
}

// Builds the box without running it, so that its buttons and defaults can be examined without a
// modal loop. The caller owns the result.
std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, const ButtonTexts& texts) {
    auto box = std::make_unique<QMessageBox>(message.icon, message.caption, message.text,
                                             message.buttons, message.owner);
    // NoButton means that the message names no default, and the choice is then left to Qt.
    if (message.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(message.defaultButton);
    // button() returns null for a button the box does not have, so a text given for an absent
    // button is passed over.
    for (auto text = texts.cbegin(); text != texts.cend(); ++text)
        if (QAbstractButton* button = box->button(text.key()))
            button->setText(text.value());
    // The order decides what Esc answers: with Yes, No and Cancel together it answers No, and
    // Cancel is taken only where there is no No, as with Ok and Cancel.
    if (message.buttons.testFlag(QMessageBox::No))
        box->setEscapeButton(QMessageBox::No);
    else if (message.buttons.testFlag(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (message.buttons.testFlag(QMessageBox::Ok))
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

QMessageBox::StandardButton WidgetMessageService::show(const Message& message) {
    // exec() returns the pressed standard button as an int, hence the cast. The temporary box
    // lives until the end of this statement and is then destroyed.
    return static_cast<QMessageBox::StandardButton>(buildMessageBox(message)->exec());
}

QMessageBox::StandardButton WidgetMessageService::choose(const Message& message,
                                                         const ButtonTexts& texts) {
    return static_cast<QMessageBox::StandardButton>(buildMessageBox(message, texts)->exec());
}

QString WidgetFileDialogService::openFileName(QWidget* owner, const QString& caption,
                                              const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString WidgetFileDialogService::saveFileName(QWidget* owner, const QString& caption,
                                              const QString& folder, const QString& filter) {
    return QFileDialog::getSaveFileName(owner, caption, folder, filter);
}

QString WidgetFileDialogService::existingFolder(QWidget* owner, const QString& caption,
                                                const QString& folder) {
    return QFileDialog::getExistingDirectory(owner, caption, folder);
}

bool openOnDesktop(const Services& services, QWidget* owner, const QUrl& address) {
    if (services.desktop.open(address))
        return true;
    const QString scheme = address.scheme();
    // A local file is named by its path with the platform's separators; for other addresses a user
    // name and password are left out of the text shown.
    const QString what = address.isLocalFile() ? QDir::toNativeSeparators(address.toLocalFile())
                                               : address.toString(QUrl::RemoveUserInfo);
    // The kind of address picks the advice. A mailto address is tested first and shows only its
    // path, the recipient. A local file such as list.xlsx asks for a program that opens it, while
    // a local index.html falls through to the browser text, like a web address.
    QString text;
    if (scheme == QStringLiteral("mailto"))
        text = QStringLiteral("没有找到邮件程序，无法发送邮件给 %1。请安装邮件程序（如 "
                              "Thunderbird）和 xdg-utils。")
                   .arg(address.path());
    else if (address.isLocalFile() && !what.endsWith(QStringLiteral(".htm")) &&
             !what.endsWith(QStringLiteral(".html")))
        text = QStringLiteral("没有找到可打开 %1 的程序。请安装 xdg-utils 和能打开该文件的程序。")
                   .arg(what);
    else
        text = QStringLiteral("没有找到网页浏览器，无法打开 %1。请安装网页浏览器（如 Firefox）和 "
                              "xdg-utils。")
                   .arg(what);
    services.messages.warning(owner, text, QStringLiteral("系统提示"));
    return false;
}

int DialogModalRunner::exec(QDialog& dialog) {
    return dialog.exec();
}

bool SystemDesktopService::open(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

QString SystemDesktopService::documentsFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace zlv
