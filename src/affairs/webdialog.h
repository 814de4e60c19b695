#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace zlv {

struct AppContext;

// "访问网站": a web address handed to the default browser.
class WebDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WebDialog(AppContext& context, QWidget* parent = nullptr);

    void visit(); // "访问"

    // Pieces, for tests.
    QComboBox* addressBox = nullptr;
    QPushButton* visitButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_context;
};

} // namespace zlv
