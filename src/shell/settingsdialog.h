#pragma once

#include "store/databasetarget.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zlv {

struct AppContext;

// The settings window "设置": database file, organisation name and what closing the main
// window does, written to the settings file by "确定"; on the page "数据库" the choice between
// the file and a PostgreSQL server, which "测试连接" tries at once.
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
    // The page "数据库": 0 the file, 1 a server.
    QButtonGroup* engineButtons() const { return m_engines; }
    QLineEdit* hostBox() const { return m_host; }
    QSpinBox* portBox() const { return m_port; }
    QLineEdit* databaseNameBox() const { return m_databaseName; }
    QLineEdit* userBox() const { return m_user; }
    QPushButton* testConnectionButton() const { return m_testConnection; }

    void accept() override; // "确定"
    void reject() override; // "取消"

private:
    QWidget* buildExitGroup();
    QWidget* buildBasicGroup();
    QWidget* buildParameterGroup();
    QWidget* buildDatabasePage();
    ServerSettings typedServer() const;
    void showServerChoice();
    void testConnection();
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
    QButtonGroup* m_engines;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_databaseName;
    QLineEdit* m_user;
    QPushButton* m_testConnection;
    QString m_pathAtShow;
    QString m_dialogFolder;
};

} // namespace zlv
