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

    // Pieces, for tests.
    QLineEdit* recipientBox = nullptr;
    QLineEdit* copyBox = nullptr;
    QLineEdit* blindCopyBox = nullptr;
    QLineEdit* subjectBox = nullptr;
    QPlainTextEdit* bodyBox = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* rewriteButton = nullptr;
    QPushButton* exitButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_context;
};

} // namespace zlv
