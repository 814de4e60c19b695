/*
 * Opens the database anew, lists the account names and lets one user in. The constructor
 * reconnects and fills the list; a failure shows a message and leaves isReady() false. login()
 * reads the chosen account from the open user dataset, has the attempt judged by the rules class,
 * enters it in the change log, then reports, gives up or signals the main window. List rows and
 * dataset rows share their numbers, so the list must keep the dataset's order.
 */
#include "logindialog.h"

#include "app/appcontext.h"
#include "artwork.h"
#include "store/datamodule.h"
#include "widgets/formlayout.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {
namespace {

const QString caption = QStringLiteral("提示信息");

// A server that does not answer is no damaged file; either way the reason follows.
QString openFailureText(const DataModule& dm) {
    const QString head = dm.databaseTarget().isServer()
                             ? QStringLiteral("数据库导入失败，无法使用数据库服务器上的数据库！ ")
                             : QStringLiteral("数据库导入失败，请确认数据库文件是否已经备破坏！ ");
    return dm.lastError().isEmpty() ? head : head + QStringLiteral("\r\r原因：") + dm.lastError();
}

} // namespace

LoginDialog::LoginDialog(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(context)
    , m_names(new QComboBox(this))
    , m_password(new QLineEdit(this))
    , m_login(new QPushButton(QStringLiteral("登录"), this)) {
    setWindowTitle(QStringLiteral("Zelvo幼教系统"));

    auto* picture = new QLabel(this);
    picture->setPixmap(bannerPicture(QSize(360, 90), QStringLiteral("Zelvo幼教系统")));
    picture->setAccessibleName(QStringLiteral("Zelvo幼教系统"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    m_login->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_login, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(m_login, &QPushButton::clicked, this, &LoginDialog::login);
    connect(cancel, &QPushButton::clicked, this, &LoginDialog::reject);
    // `activated` comes from the user's choice alone, not from setCurrentIndex(), so filling the
    // list does not move the dataset's current record through this connection.
    connect(m_names, &QComboBox::activated, this,
            [this](int row) { m_context.dm.accounts.users->moveTo(row); });

    auto* fields = new QGridLayout;
    fields->addWidget(captionFor(QStringLiteral("用   户  名"), m_names), 0, 0);
    fields->addWidget(m_names, 0, 1);
    fields->addWidget(captionFor(QStringLiteral("登录密码"), m_password), 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(*this);

    m_password->clear();
    // The warning appears while the constructor still runs, so the caller must ask isReady()
    // before it shows the window.
    m_ready = reconnect();
    if (m_ready)
        fillLoginNames();
    else
        m_context.services.messages.warning(this, openFailureText(m_context.dm), caption);
}

// Every login starts on a fresh connection. Closing it closes every dataset; they are opened
// again (a failure among them was reported at start-up), the account list first.
bool LoginDialog::reconnect() {
    DataModule& dm = m_context.dm;
    // The short circuit keeps the account list from being opened on a connection that failed; only
    // these two steps decide whether a login is possible.
    if (!dm.connectDatabase() || !dm.accounts.users->open())
        return false;
    std::ignore = openDatasets(dm); // a failure among them was reported at start-up
    return true;
}

void LoginDialog::fillLoginNames() {
    const Dataset& users = *m_context.dm.accounts.users;
    // Adds one entry for each record, in record order and without sorting: entry 2 is record 2,
    // which login() relies on.
    for (int row = 0; row < users.recordCount(); ++row)
        m_names->addItem(users.valueAt(row, QStringLiteral("username")).toString());
    m_names->setCurrentIndex(-1); // nobody is chosen until the user picks a name
}

void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_names->setFocus();
}

void LoginDialog::login() {
    const Dataset& users = *m_context.dm.accounts.users;
    const int row = m_names->currentIndex();
    std::optional<LoginAccount> account;
    // Starts from the log's present actor, so whatever is not set below stays as it is there; only
    // the account's id and name are replaced.
    ChangeActor who = m_context.dm.database().changeLog().actor();
    // Row -1, no name chosen, leaves `account` empty; the attempt still counts as a failure.
    if (row >= 0 && row < users.recordCount()) {
        account = LoginAccount{users.valueAt(row, QStringLiteral("password")).toString(),
                               users.valueAt(row, QStringLiteral("isadmin")).toBool()};
        who.accountId = users.valueAt(row, QStringLiteral("id")).toLongLong();
        who.loginName = users.valueAt(row, QStringLiteral("username")).toString();
    }

    MessageService& messages = m_context.services.messages;
    const LoginAttempts::Outcome outcome = m_attempts.attempt(account, m_password->text());
    // Entered before the switch, because giving up calls reject(), which closes the database the
    // log belongs to.
    if (account) // without a chosen name there is nobody to name
        enterLoginAttempt(m_context.dm.database().changeLog(), who, outcome);
    switch (outcome) {
    case LoginAttempts::Outcome::NoName:
        messages.info(this, QStringLiteral("请选择您的用户名! "), caption);
        return;
    case LoginAttempts::Outcome::WrongPassword:
        messages.show({QApplication::activeWindow(), QStringLiteral("密码错误"), caption,
                       QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok});
        return;
    case LoginAttempts::Outcome::GiveUp:
        reject();
        return;
    case LoginAttempts::Outcome::LoggedIn:
        break;
    }
    // Only a login gets here, so `account` is set: attempt() never returns LoggedIn for an empty
    // one. The session flag is set before the signals, so their receivers already find it.
    m_context.session.isAdmin = account->isAdmin;
    Q_EMIT hideStartupImage();
    if (!account->isAdmin)
        messages.info(
            QApplication::activeWindow(),
            QStringLiteral("用户你好：\r\r您只是普通用户，只能浏览数据，不能修改数据库内容！  "),
            caption);
    Q_EMIT showMainWindow();
    accept();
}

void LoginDialog::reject() {
    m_context.dm.database().close();
    QDialog::reject();
}

} // namespace zlv
