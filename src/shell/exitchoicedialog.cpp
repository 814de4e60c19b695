/*
 * Shows three buttons and keeps which one ended the window. Each button goes through choose(),
 * which stores the answer and accepts, while cancelling goes on to reject(), the way Esc takes
 * too; so the dialog result and choice() agree in both cases.
 */
#include "exitchoicedialog.h"

#include "widgets/formlayout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {

// CustomizeWindowHint with only the title hint leaves the close button out of the title bar, so
// the window offers its three buttons and Esc.
ExitChoiceDialog::ExitChoiceDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("退出选择"));
    auto* note = new QLabel(QStringLiteral("      推荐您在退出ZLV幼儿园管理系统前选\n"
                                           "择【备份后退出】，以备于由于意外断电\n"
                                           "等事故引起数据库异常，使您的损失降至\n"
                                           "最低。"),
                            this);
    auto* backup = new QPushButton(QStringLiteral("备份后退出"), this);
    auto* exit = new QPushButton(QStringLiteral("直接退出   "), this);
    auto* cancel = new QPushButton(QStringLiteral("取消退出   "), this);
    backup->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(backup, QDialogButtonBox::AcceptRole);
    buttons->addButton(exit, QDialogButtonBox::DestructiveRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(backup, &QPushButton::clicked, this, [this] { choose(ExitChoice::BackupAndExit); });
    connect(exit, &QPushButton::clicked, this, [this] { choose(ExitChoice::Exit); });
    connect(cancel, &QPushButton::clicked, this, [this] { choose(ExitChoice::Cancel); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(*this);
}

void ExitChoiceDialog::choose(ExitChoice choice) {
    if (choice == ExitChoice::Cancel) {
        reject();
        return;
    }
    m_choice = choice;
    accept();
}

// Resets the answer, which outlives a showing: after BackupAndExit once and Esc the next time,
// choice() gives Cancel and not the old answer.
void ExitChoiceDialog::reject() {
    m_choice = ExitChoice::Cancel;
    QDialog::reject();
}

} // namespace zlv
