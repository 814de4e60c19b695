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

    // Pieces, for tests.
    QPushButton* addButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* storeButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* exitButton = nullptr;
    QComboBox* searchFieldBox = nullptr;
    QLineEdit* searchTextBox = nullptr;
    DataGrid* noticeList = nullptr;
    QGroupBox* basicGroup = nullptr;
    DbDateEdit* dateBox = nullptr;
    DbComboBox* categoryBox = nullptr;
    DbEdit* topicBox = nullptr;
    DbMemo* textBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildToolBar();
    QWidget* buildDetails();
    void applyReadOnly();
    void showNewestFirst();

    AppContext& m_context;
    MessageOwnerScope m_ownerScope;
};

} // namespace zlv
