/*
 * Collects recipient, copies, subject and body and opens them as one mail address on the desktop.
 * Each show event empties the boxes, so nothing of an earlier mail is left, and the content lives
 * in the widgets until parts() reads it. send() checks the recipient box, has mailAddress join the
 * parts and accepts the dialog only when the hand-over succeeded.
 */
#include "maildialog.h"

#include "app/appcontext.h"
#include "handover.h"
#include "widgets/formlayout.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {

MailDialog::MailDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context) {
    setWindowTitle(QStringLiteral("发送EMAIL"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_recipientBox = new QLineEdit;
    m_copyBox = new QLineEdit;
    m_blindCopyBox = new QLineEdit;
    m_subjectBox = new QLineEdit;
    // The boxes are made without a parent; they become children of the dialog when the left column
    // is added to its layout.
    for (const auto& [caption, box] : {std::pair{QStringLiteral("收件人："), m_recipientBox},
                                       std::pair{QStringLiteral("抄送："), m_copyBox},
                                       std::pair{QStringLiteral("密送："), m_blindCopyBox},
                                       std::pair{QStringLiteral("主题："), m_subjectBox}}) {
        box->setMinimumWidth(280);
        form->addRow(captionFor(caption, box), box);
    }
    left->addLayout(form);
    m_bodyBox = new QPlainTextEdit;
    m_bodyBox->setAccessibleName(QStringLiteral("邮件内容"));
    m_bodyBox->setMinimumHeight(160);
    left->addWidget(m_bodyBox, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_sendButton = new QPushButton(QStringLiteral("确定"));
    m_rewriteButton = new QPushButton(QStringLiteral("重写"));
    m_exitButton = new QPushButton(QStringLiteral("退出"));
    for (QPushButton* b : {m_sendButton, m_rewriteButton, m_exitButton}) {
        b->setAccessibleName(b->text());
        // Without auto-default, the focus on "重写" or "退出" does not take the default away from
        // "确定". In the body box Enter stays a line break.
        b->setAutoDefault(false);
        right->addWidget(b);
    }
    m_sendButton->setDefault(true);
    auto* hint = new QGroupBox(QStringLiteral("提示信息"));
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(
        new QLabel(QStringLiteral("系统会自动加\n载当前的电子\n邮件程序来发\n送电子邮件!")));
    right->addWidget(hint);
    right->addStretch();
    layout->addLayout(right);
    connect(m_sendButton, &QPushButton::clicked, this, &MailDialog::send);
    connect(m_rewriteButton, &QPushButton::clicked, this, &MailDialog::rewrite);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog keeps the size its content asks for, so it is centred after the content is
    // complete.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(*this);
}

// The order follows the members of MailParts, subject before the two copies. All are QString, so a
// swapped pair would still compile and put text into the wrong part of the mail.
MailParts MailDialog::parts() const {
    return {m_recipientBox->text(), m_subjectBox->text(), m_copyBox->text(), m_blindCopyBox->text(),
            m_bodyBox->toPlainText()};
}

void MailDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    rewrite();
}

void MailDialog::rewrite() {
    for (QLineEdit* box : {m_recipientBox, m_copyBox, m_blindCopyBox, m_subjectBox})
        box->clear();
    m_bodyBox->clear();
    m_recipientBox->setFocus();
}

void MailDialog::send() {
    // only an empty box is refused: blanks alone still hand over an address without recipient
    if (m_recipientBox->text().isEmpty()) {
        m_context.services.messages.info(
            this, QStringLiteral("用户你好：\r\r对不起，收件人的地址不能为空！    "),
            QStringLiteral("提示信息"));
        return;
    }
    // the mail program's answer is not waited for; without one the user is told what is missing
    if (openOnDesktop(m_context.services, this, mailAddress(parts())))
        accept();
}

} // namespace zlv
