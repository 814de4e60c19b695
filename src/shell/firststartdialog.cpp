/*
 * Collects a login name and a password typed twice, and closes as accepted only when the checks in
 * accept() pass. The first check that fails puts its message in the red label and leaves the
 * window open, with the input kept for correction. The dialog itself creates no account; the
 * values stay readable through its accessors.
 */
#include "firststartdialog.h"

#include "store/passworddigest.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {

FirstStartDialog::FirstStartDialog(QWidget* parent)
    : QDialog(parent)
    , m_login(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_confirmation(new QLineEdit(this))
    , m_problem(new QLabel(this)) {
    setWindowTitle(QStringLiteral("新建数据库"));
    auto* intro = new QLabel(QStringLiteral("还没有数据库。程序将新建一个空数据库，"
                                            "请设置第一个系统管理员账号："),
                             this);
    intro->setWordWrap(true);
    // Counts the characters as typed, including blanks at the ends, which loginName() later
    // removes.
    m_login->setMaxLength(20);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirmation->setEchoMode(QLineEdit::Password);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登录名："), m_login);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QStringLiteral("确认密码："), m_confirmation);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstStartDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FirstStartDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

QString FirstStartDialog::loginName() const {
    return m_login->text().trimmed();
}

// Unlike the login name the password is not trimmed: blanks at its ends count.
QString FirstStartDialog::password() const {
    return m_password->text();
}

void FirstStartDialog::accept() {
    if (loginName().isEmpty()) {
        m_problem->setText(QStringLiteral("登录名不能为空。"));
        return;
    }
    // Compared before the test for emptiness: with only one box filled the message is about the
    // difference, and with both empty the texts are equal and the next check answers.
    if (m_password->text() != m_confirmation->text()) {
        m_problem->setText(QStringLiteral("两次输入的密码不一致。"));
        return;
    }
    if (m_password->text().isEmpty()) {
        m_problem->setText(QStringLiteral("管理员密码不能为空。"));
        return;
    }
    if (const QString problem = passwordProblem(m_password->text()); !problem.isEmpty()) {
        m_problem->setText(problem);
        return;
    }
    QDialog::accept();
}

} // namespace zlv
