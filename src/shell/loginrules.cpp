/*
 * Judges a login attempt by comparing password digests, counts the failures, and enters the
 * outcome in the change log.
 */
#include "loginrules.h"

#include "store/passworddigest.h"

#include <tuple>

namespace zlv {

LoginAttempts::Outcome LoginAttempts::attempt(const std::optional<LoginAccount>& account,
                                              const QString& password) {
    if (!account)
        return fail(Outcome::NoName);
    if (passwordDigest(password) != account->password)
        return fail(Outcome::WrongPassword);
    return Outcome::LoggedIn;
}

LoginAttempts::Outcome LoginAttempts::fail(Outcome outcome) {
    // The first and second failure return their own outcome, the third GiveUp, whatever its cause;
    // a success does not reset the count.
    return ++m_failures >= allowedFailures ? Outcome::GiveUp : outcome;
}

void enterLoginAttempt(ChangeLog& log, const ChangeActor& who, LoginAttempts::Outcome outcome) {
    // GiveUp counts as refused here; the log's actor changes only after a login.
    const bool loggedIn = outcome == LoginAttempts::Outcome::LoggedIn;
    if (loggedIn)
        log.setActor(who);
    const ChangeEntry entry{QStringLiteral("user"),
                            who.loginName,
                            loggedIn ? ChangeAction::LoggedIn : ChangeAction::LoginRefused,
                            {},
                            loggedIn ? QString() : QStringLiteral("密码错误")};
    std::ignore = log.write(who, entry);
}

} // namespace zlv
