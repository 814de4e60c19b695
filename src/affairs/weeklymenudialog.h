#pragma once

#include "messageownerscope.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

class QPushButton;

namespace zlv {

struct AppContext;
class DbDateEdit;
class DbMemo;
class DbNavigator;

// "每周菜谱": one menu per period over the dialog's background picture; its dates, the
// navigator and the grid of weekdays by meals. A user without administrator rights sees the
// period current at opening and can neither change nor print it.
class WeeklyMenuDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WeeklyMenuDialog(AppContext& context, QWidget* parent = nullptr);
    ~WeeklyMenuDialog() override;

    // Esc, "退出" and the close box ask before a typed change goes.
    void done(int result) override;

    void printMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildGrid();

    AppContext& m_context;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    DbDateEdit* m_startBox = nullptr;
    DbDateEdit* m_endBox = nullptr;
    DbNavigator* m_navigator = nullptr;
    // Row by row: Monday's snack, lunch and supper, then Tuesday's...
    QList<DbMemo*> m_dishBoxes;
    MessageOwnerScope m_ownerScope;
    QPixmap m_background;
};

// The picture the weekly menu is drawn over: our own, painted at run time.
QPixmap weeklyMenuBackground(const QSize& size);

} // namespace zlv
