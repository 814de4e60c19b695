#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace zlv {

struct AppContext;

// The settings window "设置": database file, organisation name and what closing the main
// window does, written to the settings file by "确定".
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(AppContext& context, QWidget* parent = nullptr);

    // The `option` values of the three radio buttons, top to bottom.
    static const QStringList& optionValues();
    static QString fileFilter();

    QLineEdit* productBox() const { return m_product; }
    QLineEdit* companyBox() const { return m_company; }
    QLineEdit* pathBox() const { return m_path; }
    QButtonGroup* optionButtons() const { return m_options; }
    QPushButton* browseButton() const { return m_browse; }

    void accept() override; // "确定"
    void reject() override; // "取消"

private:
    QWidget* buildExitGroup();
    QWidget* buildBasicGroup();
    QWidget* buildParameterGroup();
    void showSettings();
    void companyEdited(const QString& text);
    void browse();
    // Shows why and returns true when a box holds text the settings file cannot store.
    bool refuseTextTheFileCannotHold();

    AppContext& m_context;
    QButtonGroup* m_options;
    QLineEdit* m_product;
    QLineEdit* m_company;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QString m_pathAtShow;
    QString m_dialogFolder;
};

} // namespace zlv
