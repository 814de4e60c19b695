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

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_context;
    QComboBox* m_addressBox = nullptr;
    QPushButton* m_visitButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace zlv
