#pragma once

#include <QByteArray>
#include <QString>

namespace zlv {

enum class JetFileKind { NotJet, Jet3, Jet4, NewerAccess };

struct JetHeader {
    JetFileKind kind = JetFileKind::NotJet;
    bool encrypted = false;   // the pages are RC4-encoded with the key the header carries
    bool hasPassword = false; // the header carries a database password
};

// What the first page of a database file says about it. A page shorter than the format's page
// size, or one without the Jet/ACE signature or with an unknown version, is NotJet.
[[nodiscard]] JetHeader inspectJetHeader(const QByteArray& firstPage);

// The same for the file at path; a file that cannot be read is NotJet.
[[nodiscard]] JetHeader inspectJetHeader(const QString& path);

} // namespace zlv
