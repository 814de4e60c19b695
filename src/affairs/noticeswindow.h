#pragma once

#include "messageownerscope.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zlv {

struct AppContext;
class DataGrid;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbMemo;

// "重要通知": the notices newest first, searched by date, category or topic as the user types,
// added, changed, deleted and printed one at a time. A user without administrator rights
// searches and reads only.
class NoticesWindow final : public QDialog {
    Q_OBJECT
public:
    explicit NoticesWindow(AppContext& context, QWidget* parent = nullptr);
    ~NoticesWindow() override;

    // Esc, "退出" and the close box ask before a typed change goes.
    void done(int result) override;

    // Commands.
    void chooseSearchField(int index);
    void search(const QString& text);
    void addNotice();
    void editNotice();
    void deleteNotice();
    void storeNotice();
    void cancelNotice();
    void printNotice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildToolBar();
    QWidget* buildDetails();
    void applyReadOnly();
    void showNewestFirst();

    AppContext& m_context;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_storeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QComboBox* m_searchFieldBox = nullptr;
    QLineEdit* m_searchTextBox = nullptr;
    DataGrid* m_noticeList = nullptr;
    QGroupBox* m_basicGroup = nullptr;
    DbDateEdit* m_dateBox = nullptr;
    DbComboBox* m_categoryBox = nullptr;
    DbEdit* m_topicBox = nullptr;
    DbMemo* m_textBox = nullptr;
    MessageOwnerScope m_ownerScope;
};

} // namespace zlv
