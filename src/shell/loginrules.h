#pragma once

#include "store/changelog.h"

#include <QString>
#include <optional>

namespace zlv {

// The account a login name stands for: its stored digest and its rights.
struct LoginAccount {
    QString password; // passwordDigest of the account's password
    bool isAdmin = false;
};

// The attempts of one login window. Missing names and wrong passwords count together; the
// third failure gives up.
class LoginAttempts {
public:
    enum class Outcome { LoggedIn, NoName, WrongPassword, GiveUp };
    static constexpr int allowedFailures = 3;

    // `account` is empty when no login name is chosen. The typed password's digest must equal
    // the stored one character for character.
    Outcome attempt(const std::optional<LoginAccount>& account, const QString& password);
    int failures() const { return m_failures; }

private:
    Outcome fail(Outcome outcome);

    int m_failures = 0;
};

// Enters a login attempt of the account `who` in the change log: a login, after which the seat's
// entries name the account, or a refused one. The login goes on whatever the log's database says:
// a failure there shows at the next store.
void enterLoginAttempt(ChangeLog& log, const ChangeActor& who, LoginAttempts::Outcome outcome);

} // namespace zlv
