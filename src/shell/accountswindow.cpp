/*
 * Lists the accounts and edits the current one in a details panel that folds away. List and panel
 * share one dataset, accounts.users, whose currentChanged and reset signals refill the boxes.
 * Storing runs through AccountRules, whether it starts at the confirm button or at a post made
 * elsewhere, such as on closing; in the second case the dataset's before-post rule calls settle,
 * which drops an untouched new account or stores the input. The window registers itself with that
 * rule while it exists, and m_storing tells settle that a store is already under way.
 */
#include "accountswindow.h"

#include "accountrules.h"
#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/formlayout.h"
#include "widgets/readonlyview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {
namespace {

const QString detailsClosed = QStringLiteral("资料>>");
const QString detailsOpen = QStringLiteral("资料<<");

QLineEdit* textBox(QWidget* parent, int maxLength, bool password = false) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    if (password)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

AccountsWindow::AccountsWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_grid(new DataGrid(
          new DatasetModel(context.dm.accounts.users,
                           {{QStringLiteral("username"), QStringLiteral("登录名"), 64},
                            {QStringLiteral("realname"), QStringLiteral("用户名称"), 64}},
                           this),
          this))
    , m_details(nullptr)
    , m_detailsButton(new QPushButton(detailsClosed, this))
    , m_realName(textBox(this, 20))
    , m_loginName(textBox(this, 20))
    , m_password(textBox(this, 50, true))
    , m_confirmation(textBox(this, 50, true))
    , m_admin(new QCheckBox(QStringLiteral("是否为系统管理员"), this)) {
    setWindowTitle(QStringLiteral("用户设置"));
    m_grid->reportFailuresTo(context.services.messages);
    Dataset& users = *context.dm.accounts.users;
    // The dataset comes from the data module and may already be open, so it is opened only when
    // inactive.
    if (!users.isActive() && !users.open())
        context.services.messages.error(this, users.lastError());

    auto* list = new QGroupBox(QStringLiteral("用户列表"), this);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid);
    m_grid->setAccessibleName(QStringLiteral("用户列表"));

    auto* add = new QPushButton(QStringLiteral("新增"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    auto* middle = new QVBoxLayout;
    middle->addWidget(add);
    middle->addWidget(m_detailsButton);
    middle->addWidget(remove);
    middle->addStretch();
    middle->addWidget(quit);
    connect(add, &QPushButton::clicked, this, &AccountsWindow::addAccount);
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { setWide(!isWide()); });
    connect(remove, &QPushButton::clicked, this, &AccountsWindow::deleteAccount);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject); // Esc

    m_details = buildDetails();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(middle);
    layout->addWidget(m_details, 1);

    AccountStoreRule::of(context.dm).setDetails(this);
    // the names typed into a new or changed account are part of the record being edited
    for (const auto& [box, field] :
         {std::pair{m_realName, "realname"}, std::pair{m_loginName, "username"}})
        connect(box, &QLineEdit::textEdited, this, [this, field = field](const QString& text) {
            // textEdited fires for typing but not for setText, so showAccount can fill the boxes
            // without writing back to the record. Text typed while no edit is open stays in the
            // boxes until AccountRules::store starts the edit.
            Dataset& edited = *m_context.dm.accounts.users;
            if (edited.isEditing())
                edited.setValue(QString::fromLatin1(field), text);
        });
    connect(&users, &Dataset::currentChanged, this, &AccountsWindow::showAccount);
    connect(&users, &Dataset::reset, this, &AccountsWindow::showAccount);
    showAccount();

    // The details button stays enabled, so a user without administrator rights can still unfold
    // the panel and read it.
    if (!context.session.isAdmin) {
        showReadOnly(m_details);
        add->setEnabled(false);
        remove->setEnabled(false);
    }
    clearPasswords();
}

AccountsWindow::~AccountsWindow() {
    // The rule is a child of the data module and can outlive the window; with the pointer left
    // set, the next post would call a destroyed object.
    AccountStoreRule::of(m_context.dm).setDetails(nullptr);
}

// Accepting, rejecting and closing the window all pass through here. With an edit open, post runs
// the before-post rule and through it settle, so the input gets the same checks as with the
// confirm button.
void AccountsWindow::done(int result) {
    Dataset& users = *m_context.dm.accounts.users;
    if (users.isEditing() &&
        !reportUnlessOk(users.post(), users, m_context.services.messages, this))
        return; // refused or failed: the window stays open with the input
    QDialog::done(result);
}

// Blanks count as empty, and the administrator tick is not looked at: a new account with nothing
// but the tick set still counts as untouched.
bool AccountsWindow::detailsEmpty() const {
    for (const QLineEdit* box : {m_realName, m_loginName, m_password, m_confirmation})
        if (!box->text().trimmed().isEmpty())
            return false;
    return true;
}

// A record left without "确认": an untouched new account is dropped, anything else goes
// through the account rules as "确认" would ("确认" itself has run them).
bool AccountsWindow::settle(Dataset& users) {
    // This post comes from storeAccount itself; calling that again here would recurse without end.
    if (m_storing)
        return true;
    if (users.state() == Dataset::State::Insert && detailsEmpty()) {
        users.cancel();
        return true;
    }
    return storeAccount();
}

QGroupBox* AccountsWindow::buildDetails() {
    auto* details = new QGroupBox(QStringLiteral("用户信息"), this);
    auto* store = new QPushButton(QStringLiteral("确认"), details);
    auto* cancel = new QPushButton(QStringLiteral("取消"), details);
    store->setDefault(true);
    connect(store, &QPushButton::clicked, this, &AccountsWindow::storeAccount);
    connect(cancel, &QPushButton::clicked, this, &AccountsWindow::cancelEdit);

    // The boxes were created as children of the window; as children of the group they hide and
    // show with it.
    for (QWidget* field : {static_cast<QWidget*>(m_realName), static_cast<QWidget*>(m_loginName),
                           static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_confirmation),
                           static_cast<QWidget*>(m_admin)})
        field->setParent(details);
    auto* grid = new QGridLayout(details);
    const QList<QPair<QString, QLineEdit*>> rows = {
        {QStringLiteral("用户名称："), m_realName},
        {QStringLiteral("登录名： "), m_loginName},
        {QStringLiteral("密码： "), m_password},
        {QStringLiteral("确认密码： "), m_confirmation}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(captionFor(rows[i].first, rows[i].second), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->addWidget(m_admin, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(store);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    return details;
}

void AccountsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_grid->setColumnWidth(0, 64);
    m_grid->setColumnWidth(1, 64);
    // The narrow width is set before centring, because the centred position depends on the width.
    setWide(false);
    centreOnScreen(*this);
}

bool AccountsWindow::isWide() const {
    // isVisibleTo leaves out whether the window itself is shown, so the answer also holds before
    // the first show, when isVisible would be false.
    return m_details->isVisibleTo(this);
}

// Searches the buttons of the window and of the details panel for the exact text, and returns null
// when none matches. The details button has to be looked up by its present caption, which setWide
// changes.
QPushButton* AccountsWindow::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void AccountsWindow::setWide(bool wide) {
    m_details->setVisible(wide);
    m_detailsButton->setText(wide ? detailsOpen : detailsClosed);
    setFixedWidth(wide ? wideWidth : narrowWidth);
}

// The details show the current account; a new account starts empty.
void AccountsWindow::showAccount() {
    const Dataset& users = *m_context.dm.accounts.users;
    // A null value becomes empty text or a cleared tick. The password boxes are left alone, as the
    // record holds a digest and not the password.
    m_realName->setText(users.value(QStringLiteral("realname")).toString());
    m_loginName->setText(users.value(QStringLiteral("username")).toString());
    m_admin->setChecked(users.value(QStringLiteral("isadmin")).toBool());
}

void AccountsWindow::addAccount() {
    setWide(true);
    Dataset& users = *m_context.dm.accounts.users;
    // A second click during an insert starts no further record; showAccount then puts back the
    // names already typed, which the textEdited handler has written to the record.
    if (users.state() != Dataset::State::Insert && !users.insert())
        m_context.services.messages.error(this, users.lastError());
    showAccount();
    m_realName->setFocus();
}

// There are three outcomes: a stored account clears the passwords; a refusal that leaves the
// record in edit keeps all boxes for another try; a refusal that cancelled the insert reloads
// names and tick from the record that is now current.
bool AccountsWindow::storeAccount() {
    AccountRules rules(m_context.dm, m_context.services.messages, this);
    m_storing = true;
    const bool stored = rules.store({m_realName->text(), m_loginName->text(), m_password->text(),
                                     m_confirmation->text(), m_admin->isChecked()});
    m_storing = false;
    if (stored)
        clearPasswords();
    else if (!m_context.dm.accounts.users->isEditing())
        showAccount(); // a taken login name cancelled the new account
    return stored;
}

void AccountsWindow::cancelEdit() {
    m_context.dm.accounts.users->cancel();
    showAccount();
    setWide(false);
}

void AccountsWindow::deleteAccount() {
    AccountRules(m_context.dm, m_context.services.messages, this).remove();
}

void AccountsWindow::clearPasswords() {
    m_password->clear();
    m_confirmation->clear();
}

} // namespace zlv
