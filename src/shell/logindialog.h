#pragma once

#include "loginrules.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zlv {

struct AppContext;

// The login window "Zelvo幼教系统". Creating it reconnects the database; a successful login sets
// the session's administrator flag and is accepted (the window hides), giving up closes the
// connection and rejects it: the program then ends.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(AppContext& context, QWidget* parent = nullptr);

    // False when the database could not be opened (the damaged-file message shown): the program
    // ends.
    bool isReady() const { return m_ready; }

    QComboBox* loginNameBox() const { return m_names; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }

    void reject() override; // "取消", Esc and the third failure

Q_SIGNALS:
    // A login succeeded: first the start-up image goes, then (after the browse-only notice for
    // other users) the main window shows.
    void hideStartupImage();
    void showMainWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool reconnect();
    void fillLoginNames();
    void login();

    AppContext& m_context;
    LoginAttempts m_attempts;
    bool m_ready = false;
    QComboBox* m_names;
    QLineEdit* m_password;
    QPushButton* m_login;
};

} // namespace zlv
