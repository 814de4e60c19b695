#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zlv {

// Asks for the first administrator of a new database: login name and password twice.
class FirstStartDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstStartDialog(QWidget* parent = nullptr);

    QString loginName() const;
    QString password() const;

    QLineEdit* loginNameBox() const { return m_login; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmationBox() const { return m_confirmation; }

    void accept() override;

private:
    QLineEdit* m_login;
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    QLabel* m_problem;
};

} // namespace zlv
