#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zlv {

struct AppContext;
struct MailParts;

// "发送EMAIL": an e-mail composed here and handed to the user's mail program.
class MailDialog final : public QDialog {
    Q_OBJECT
public:
    explicit MailDialog(AppContext& context, QWidget* parent = nullptr);

    MailParts parts() const;

    // Commands.
    void send();    // "确定"
    void rewrite(); // "重写"

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_context;
    QLineEdit* m_recipientBox = nullptr;
    QLineEdit* m_copyBox = nullptr;
    QLineEdit* m_blindCopyBox = nullptr;
    QLineEdit* m_subjectBox = nullptr;
    QPlainTextEdit* m_bodyBox = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_rewriteButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace zlv
