#include "accountrules.h"

#include "app/attachedrules.h"
#include "app/services.h"
#include "store/datamodule.h"
#include "store/nextfreenumber.h"
#include "store/passworddigest.h"
#include "store/sqldialect.h"
#include "store/typedtext.h"

namespace zlv {
namespace {

const QString caption = QStringLiteral("提示信息");

} // namespace

AccountRules::AccountRules(DataModule& dm, MessageService& messages, QWidget* owner)
    : m_dm(dm)
    , m_messages(messages)
    , m_owner(owner) {}

bool AccountRules::store(const AccountInput& input) {
    Dataset& users = *m_dm.accounts.users;
    if (!users.isEditing() && !users.edit()) {
        m_messages.error(m_owner, users.lastError());
        return false;
    }
    const bool inserting = users.state() == Dataset::State::Insert;
    // names are taken without blanks at either end; a name of blanks is empty
    AccountInput trimmed = input;
    trimmed.realName = trimmedKey(input.realName);
    trimmed.loginName = trimmedKey(input.loginName);
    users.setValue(QStringLiteral("realname"), trimmed.realName);
    users.setValue(QStringLiteral("username"), trimmed.loginName);
    users.setValue(QStringLiteral("isadmin"), input.isAdmin);
    if (!check(trimmed, inserting))
        return false;

    if (inserting) {
        QString error;
        const std::optional<int> id = nextFreeNumber(m_dm.database(), QStringLiteral("[user]"),
                                                     QStringLiteral("id"), 0, &error);
        if (!id) {
            m_messages.error(m_owner, error);
            return false;
        }
        users.setValue(QStringLiteral("id"), *id);
    }
    users.setValue(QStringLiteral("password"), passwordDigest(input.confirmation));
    if (!users.post()) {
        m_messages.error(m_owner, users.lastError());
        return false;
    }
    m_messages.info(m_owner,
                    inserting ? QStringLiteral("新增用户成功！") : QStringLiteral("用户修改成功！"),
                    caption);
    if (!users.refresh())
        m_messages.error(m_owner, users.lastError());
    return true;
}

bool AccountRules::check(const AccountInput& input, bool inserting) {
    QString error;
    if (loginNameTaken(input.loginName, inserting, &error)) {
        m_messages.warning(m_owner, QStringLiteral("对不起，用户登录名不能重复！   "), caption);
        if (inserting) // an edit keeps the input for another try
            m_dm.accounts.users->cancel();
        return false;
    }
    if (!error.isEmpty()) {
        // a check the database cannot run (locked, connection lost) never lets the account
        // through; the input stays for another try
        m_messages.error(m_owner, error);
        return false;
    }
    if (input.loginName.isEmpty() || input.realName.isEmpty()) {
        m_messages.info(m_owner, QStringLiteral("对不起，登录名和用户名称不能为空！   "), caption);
        return false;
    }
    if (input.password != input.confirmation) {
        m_messages.info(m_owner, QStringLiteral("新密码前后输入不一致，请重新输入！"), caption);
        return false;
    }
    // every account has a password the digest can tell from others
    if (const QString problem = passwordProblem(input.password); !problem.isEmpty()) {
        m_messages.info(m_owner, problem, caption);
        return false;
    }
    return true;
}

bool AccountRules::loginNameTaken(const QString& loginName, bool inserting, QString* error) {
    Database& db = m_dm.database();
    const qint64 self = inserting ? -1 : m_dm.accounts.users->bookmark();
    if (!inserting) {
        // the name the account holds in the database stays its own, even where another account
        // shared it before (a database this program did not make)
        const SqlResult stored =
            db.exec(QStringLiteral("select username from [user] where rowid = ?"), {self});
        if (!stored.ok) {
            *error = stored.error;
            return false;
        }
        if (!stored.rows.isEmpty() &&
            trimmedKey(stored.rows.first().value(0).toString()) == loginName)
            return false;
    }
    // "Boss" and "boss" are one login name
    const SqlResult found = db.exec(QStringLiteral("select id from [user] where %1 and rowid <> ?")
                                        .arg(equalsIgnoringCase(QStringLiteral("username"))),
                                    {loginName, self});
    if (!found.ok) {
        *error = found.error;
        return false;
    }
    return !found.rows.isEmpty();
}

bool AccountRules::remove() {
    Dataset& users = *m_dm.accounts.users;
    // account 0 is kept; a broken row without a number can go
    const QVariant id = users.value(QStringLiteral("id"));
    if (!id.isNull() && id.toString().trimmed() == QLatin1String("0")) {
        m_messages.warning(m_owner, QStringLiteral("你不能删除当前用户！"), QStringLiteral("警告"));
        return false;
    }
    if (!m_messages.askYesNo(nullptr, QStringLiteral("你真的要删除此用户吗？"), caption))
        return false;
    if (!users.deleteRecord()) {
        m_messages.error(m_owner, users.lastError());
        return false;
    }
    if (!users.refresh())
        m_messages.error(m_owner, users.lastError());
    return true;
}

AccountStoreRule::AccountStoreRule(DataModule& dm)
    : QObject(&dm) {}

AccountStoreRule& AccountStoreRule::attach(DataModule& dm) {
    auto* rule = new AccountStoreRule(dm);
    dm.accounts.users->setBeforePost(
        [rule](Dataset& users) { return !rule->m_details || rule->m_details->settle(users); });
    return *rule;
}

AccountStoreRule& AccountStoreRule::of(DataModule& dm) {
    return attachedRules<AccountStoreRule>(dm);
}

} // namespace zlv
