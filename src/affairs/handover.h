#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zlv {

// What the mail dialog hands to the user's mail program.
struct MailParts {
    QString recipient;
    QString subject;
    QString copy;
    QString blindCopy;
    QString body;
};

// "mailto:" + recipient, then "?subject=", "&cc=", "&bcc=", "&body=" in this order. The four
// box values lose their blanks at both ends, the body is taken as typed with its line breaks
// (written CR LF, as mail addresses want them). Everything the scheme reserves is escaped, so an
// "&" or "?" typed in a part stays inside that part.
[[nodiscard]] QUrl mailAddress(const MailParts& parts);

// The address "写信联系" opens: the contact's address without blanks around it and the subject
// "你好！".
[[nodiscard]] QUrl contactMailAddress(const QString& email);

// The address the web dialog opens for the typed text, or nothing for a box that is empty (or
// holds blanks only) or holds "about:blank". Blanks around the text are ignored. "!" in front:
// the rest as typed; otherwise "http://" is put in front of a text that names no web scheme.
[[nodiscard]] std::optional<QUrl> webAddress(const QString& typed);

} // namespace zlv
