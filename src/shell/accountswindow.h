#pragma once

#include "accountrules.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zlv {

struct AppContext;
class DataGrid;

// The user accounts window "用户设置": the account list and, in its wide form, the details of
// the current account. Users without administrator rights only browse.
class AccountsWindow : public QDialog, private PendingAccountDetails {
    Q_OBJECT
public:
    explicit AccountsWindow(AppContext& context, QWidget* parent = nullptr);
    ~AccountsWindow() override;

    static constexpr int narrowWidth = 280;
    static constexpr int wideWidth = 510;

    bool isWide() const;
    DataGrid* grid() const { return m_grid; }
    QPushButton* button(const QString& caption) const;
    QLineEdit* realNameBox() const { return m_realName; }
    QLineEdit* loginNameBox() const { return m_loginName; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmationBox() const { return m_confirmation; }
    QCheckBox* adminBox() const { return m_admin; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildDetails();
    void setWide(bool wide);
    void showAccount();
    void addAccount();
    bool storeAccount();
    bool settle(Dataset& users) override;
    bool detailsEmpty() const;
    void cancelEdit();
    void deleteAccount();
    void clearPasswords();

    AppContext& m_context;
    DataGrid* m_grid;
    QGroupBox* m_details;
    QPushButton* m_detailsButton;
    QLineEdit* m_realName;
    QLineEdit* m_loginName;
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    QCheckBox* m_admin;
    bool m_storing = false; // "确认" is storing: the account rules have run
};

} // namespace zlv
