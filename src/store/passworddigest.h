#pragma once

#include <QString>

namespace zlv {

// The stored form of a password: MD5 of the GBK bytes of password + "tuq", 32 upper-case hex
// digits.
QString passwordDigest(const QString& password);

// Why a password cannot be set, in the words the user reads; empty when it can. An empty
// password is refused, and so is one with characters the digest cannot hold (they would all
// digest alike).
QString passwordProblem(const QString& password);

} // namespace zlv
