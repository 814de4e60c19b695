#include "services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QStandardPaths>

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
    return show({owner, text, caption, icon, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes}) == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, const ButtonTexts& texts) {
    auto box = std::make_unique<QMessageBox>(message.icon, message.caption, message.text,
                                             message.buttons, message.owner);
    if (message.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(message.defaultButton);
    for (auto text = texts.cbegin(); text != texts.cend(); ++text)
        if (QAbstractButton* button = box->button(text.key()))
            button->setText(text.value());
    if (message.buttons.testFlag(QMessageBox::No))
        box->setEscapeButton(QMessageBox::No);
    else if (message.buttons.testFlag(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (message.buttons.testFlag(QMessageBox::Ok))
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

QMessageBox::StandardButton WidgetMessageService::show(const Message& message) {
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
