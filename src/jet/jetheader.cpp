#include "jet/jetheader.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace zlv {

namespace {

constexpr int kJet3PageSize = 2048;
constexpr int kJet4PageSize = 4096;
constexpr int kVersionOffset = 0x14;
// From here on the header is hidden under a fixed RC4 keystream: 126 bytes in Jet 3, 128 later.
constexpr int kMaskedOffset = 0x18;
constexpr int kJet3MaskedLength = 126;
constexpr int kJet4MaskedLength = 128;
constexpr int kEncodingKeyOffset = 0x3e;
constexpr int kPasswordOffset = 0x42;
constexpr int kJet3PasswordLength = 20;
constexpr int kJet4PasswordLength = 40;
constexpr int kCreatedOffset = 0x72;

constexpr std::array<unsigned char, 4> kHeaderKey = {0xc7, 0xda, 0x39, 0x6b};

// The file's first 20 bytes: a version-independent prefix and the engine's name.
bool hasSignature(const QByteArray& page, const char* engine) {
    static constexpr char kPrefix[] = {0x00, 0x01, 0x00, 0x00};
    return std::memcmp(page.constData(), kPrefix, sizeof kPrefix) == 0 &&
           std::memcmp(page.constData() + sizeof kPrefix, engine, std::strlen(engine) + 1) == 0;
}

// The kind follows the version number, as Access reads it; both engine names are accepted.
JetFileKind kindOf(const QByteArray& page) {
    if (page.size() < kVersionOffset + 4 ||
        !(hasSignature(page, "Standard Jet DB") || hasSignature(page, "Standard ACE DB")))
        return JetFileKind::NotJet;
    const quint32 version = qFromLittleEndian<quint32>(page.constData() + kVersionOffset);
    if (version == 0)
        return JetFileKind::Jet3;
    if (version == 1)
        return JetFileKind::Jet4;
    return version <= 6 ? JetFileKind::NewerAccess : JetFileKind::NotJet;
}

void unmaskHeader(QByteArray& page, int length) {
    std::array<unsigned char, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    unsigned char j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<unsigned char>(j + state[i] + kHeaderKey[i % kHeaderKey.size()]);
        std::swap(state[i], state[j]);
    }
    unsigned char x = 0;
    unsigned char y = 0;
    for (int i = 0; i < length; ++i) {
        x = static_cast<unsigned char>(x + 1);
        y = static_cast<unsigned char>(y + state[x]);
        std::swap(state[x], state[y]);
        page[kMaskedOffset + i] =
            static_cast<char>(page[kMaskedOffset + i] ^ state[(state[x] + state[y]) & 0xff]);
    }
}

// Jet 4 hides the password once more under the whole days of the creation date, as a
// little-endian 32-bit integer repeated over the password's bytes.
std::array<unsigned char, 4> passwordMask(const QByteArray& header) {
    const double created = qFromLittleEndian<double>(header.constData() + kCreatedOffset);
    qint32 days = 0;
    if (std::isnan(created))
        days = 0;
    else if (created >= std::numeric_limits<qint32>::max())
        days = std::numeric_limits<qint32>::max();
    else if (created <= std::numeric_limits<qint32>::min())
        days = std::numeric_limits<qint32>::min();
    else
        days = static_cast<qint32>(created); // truncated toward zero
    std::array<unsigned char, 4> mask{};
    qToLittleEndian(days, mask.data());
    return mask;
}

bool passwordPresent(const QByteArray& header, JetFileKind kind) {
    if (kind == JetFileKind::Jet3) {
        for (int i = 0; i < kJet3PasswordLength; ++i)
            if (header[kPasswordOffset + i] != 0)
                return true;
        return false;
    }
    const std::array<unsigned char, 4> mask = passwordMask(header);
    for (int i = 0; i < kJet4PasswordLength; ++i)
        if ((static_cast<unsigned char>(header[kPasswordOffset + i]) ^ mask[i % mask.size()]) != 0)
            return true;
    return false;
}

} // namespace

JetHeader inspectJetHeader(const QByteArray& firstPage) {
    const JetFileKind kind = kindOf(firstPage);
    const int pageSize = kind == JetFileKind::Jet3 ? kJet3PageSize : kJet4PageSize;
    if (kind == JetFileKind::NotJet || firstPage.size() < pageSize)
        return {};
    QByteArray header = firstPage.left(pageSize);
    unmaskHeader(header, kind == JetFileKind::Jet3 ? kJet3MaskedLength : kJet4MaskedLength);
    JetHeader result;
    result.kind = kind;
    result.encrypted = qFromLittleEndian<quint32>(header.constData() + kEncodingKeyOffset) != 0;
    result.hasPassword = passwordPresent(header, kind);
    return result;
}

JetHeader inspectJetHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return inspectJetHeader(file.read(kJet4PageSize));
}

} // namespace zlv
