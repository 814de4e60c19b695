#pragma once

#include <QString>

namespace zlv {

// The stored form of a password: MD5 of the GBK bytes of password + "tuq", 32 upper-case hex
// digits.
QString passwordDigest(const QString& password);

} // namespace zlv
