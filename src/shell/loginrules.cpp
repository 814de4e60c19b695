#include "loginrules.h"

#include "store/passworddigest.h"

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
    return ++m_failures >= allowedFailures ? Outcome::GiveUp : outcome;
}

} // namespace zlv
