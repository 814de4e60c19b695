#pragma once

#include <QHash>
#include <QWidget>

class QPushButton;

namespace zlv {

class Dataset;
class MessageService;

// The record navigator: "首条", "前条", "后条", "末条", "增加", "删除", "修改", "保存", "取消",
// "刷新" acting on one dataset. The dataset's hooks decide what insert, store and delete do; a
// silent refusal stays silent, and other failures go to the standard error box.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    DbNavigator(Dataset* dataset, MessageService& messages, QWidget* parent = nullptr);

    QPushButton* button(Button which) const { return m_buttons.value(which); }
    // Runs the button's operation as a click does.
    void run(Button which);

private:
    void updateButtons();

    Dataset* m_dataset;
    MessageService& m_messages;
    QHash<Button, QPushButton*> m_buttons;
};

} // namespace zlv
