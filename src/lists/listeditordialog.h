#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace zlv {

// The look that every list editor shares: the list on the left under its heading, an input
// area, the "提示" panel with the two fixed hints, and on the right the add button (Enter),
// "删除" and "退出" (Esc). A user without administrator rights sees the list but cannot add or
// delete. Fixed size, centred on the screen.
class ListEditorDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;
        QString listHeading;
        QString inputHeading;
        QString addButton;
    };

    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* exitButton() const { return m_exitButton; }
    QList<QLineEdit*> inputs() const { return m_inputs; }

protected:
    ListEditorDialog(const Texts& texts, bool isAdmin, QWidget* parent);

    // Both are called while the layout is being built, from the subclass's constructor.
    void setListView(QWidget* view);
    QLineEdit* addInput(const QString& label);

    void focusFirstInput();

    virtual void addEntry() = 0;
    virtual void deleteEntry() = 0;

    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_listArea;
    QFormLayout* m_inputForm;
    QList<QLineEdit*> m_inputs;
    QPushButton* m_addButton;
    QPushButton* m_deleteButton;
    QPushButton* m_exitButton;
    QString m_listHeading;
};

} // namespace zlv
