/*
 * Builds the addresses handed to other programs, as text first and as a QUrl last. For mail, each
 * part is escaped on its own and then joined, so QUrl::fromEncoded gets finished text in which the
 * unescaped "?" and "&" are the ones written here. For the web, the typed text is sorted by its
 * first character or its scheme and then parsed tolerantly.
 */
#include "handover.h"

namespace zlv {
namespace {

// Unreserved characters stay, everything else is percent-encoded as UTF-8; the recipient keeps
// "@" and the "," that separates several recipients.
QByteArray encodedRecipient(const QString& text) {
    return QUrl::toPercentEncoding(text.trimmed(), "@,");
}

QByteArray encodedValue(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

// CR LF is folded to LF first because a lone CR becomes LF too: without that step "a\r\nb" would
// end up with two breaks. As written it gives "a%0D%0Ab".
QByteArray withCrLf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return encodedValue(text);
}

} // namespace

QUrl mailAddress(const MailParts& parts) {
    const QByteArray address = "mailto:" + encodedRecipient(parts.recipient) +
                               "?subject=" + encodedValue(parts.subject.trimmed()) +
                               "&cc=" + encodedValue(parts.copy.trimmed()) +
                               "&bcc=" + encodedValue(parts.blindCopy.trimmed()) +
                               "&body=" + withCrLf(parts.body);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl contactMailAddress(const QString& email) {
    return QUrl::fromEncoded("mailto:" + encodedRecipient(email) +
                                 "?subject=" + encodedValue(QStringLiteral("你好！")),
                             QUrl::StrictMode);
}

std::optional<QUrl> webAddress(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || typed == QStringLiteral("about:blank"))
        return std::nullopt;
    QString address;
    if (text.startsWith(u'!'))
        address = text.mid(1);
    else if (text.contains(QStringLiteral("http://"), Qt::CaseInsensitive) ||
             text.contains(QStringLiteral("https://"), Qt::CaseInsensitive))
        address = text;
    else
        address = QStringLiteral("http://") + text;
    // Trimmed again for blanks behind the "!": "! x" ends as "x".
    return QUrl(address.trimmed(), QUrl::TolerantMode);
}

} // namespace zlv
