/*
 * Checks how typed text becomes the URLs that are handed to the desktop: mail addresses built from
 * five boxes, a contact's address with a greeting, and web addresses that may gain a prefix. The
 * functions are called directly, with no dialog or database. Mail results are read both as raw
 * encoded text, which shows the separators and their order, and as decoded fields, which show what
 * a mail program would receive. The web rules run from a table of typed and expected texts, with
 * the inputs that yield no address tested apart.
 */
#include "affairs/handover.h"
#include "support/namedcases.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// QUrlQuery splits on the separators before it decodes, so an escaped "&" typed by the user comes
// back as part of the value and can be compared with the typed text.
QString item(const QUrl& url, const char* key) {
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

TEST(MailAddress, JoinsThePartsInOrderAndKeepsEachInsideItsField) {
    // The five values are recipient, subject, cc, bcc and body. They carry the characters that
    // would cut or extend the URL if left unescaped: "&", "=", "?", "#", "+", "%" and a line
    // break.
    const QUrl url =
        mailAddress({QStringLiteral("  li@example.org "), QStringLiteral(" 会议&cc=x@y?z "),
                     QStringLiteral(" boss@example.org"), QStringLiteral("a#b@example.org "),
                     QStringLiteral(" 第一行\n第二行 +100%\n")});
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("li@example.org"));
    const QString encoded = QString::fromLatin1(url.toEncoded());
    EXPECT_TRUE(encoded.startsWith(QStringLiteral("mailto:li@example.org?subject=")));
    const qsizetype cc = encoded.indexOf(QStringLiteral("&cc="));
    const qsizetype bcc = encoded.indexOf(QStringLiteral("&bcc="));
    const qsizetype body = encoded.indexOf(QStringLiteral("&body="));
    // indexOf gives -1 for a missing field. The chain covers that too: cc must be above 0, and a
    // missing bcc or body could not be greater than the field before it.
    EXPECT_TRUE(cc > 0 && cc < bcc && bcc < body) << encoded.toStdString();
    // exactly four fields, each holding what was typed in its box
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 4);
    EXPECT_EQ(item(url, "subject"), QStringLiteral("会议&cc=x@y?z"));
    EXPECT_EQ(item(url, "cc"), QStringLiteral("boss@example.org"));
    EXPECT_EQ(item(url, "bcc"), QStringLiteral("a#b@example.org"));
    // the body as typed, blanks included, its line breaks as the scheme writes them
    EXPECT_EQ(item(url, "body"), QStringLiteral(" 第一行\r\n第二行 +100%\r\n"));
    EXPECT_TRUE(encoded.contains(QStringLiteral("%0D%0A")));
}

TEST(MailAddress, BlanksOnlyRecipientGivesAnAddressWithoutRecipient) {
    // The three blanks are trimmed to nothing, and the four fields are written even when they are
    // empty.
    const QUrl url = mailAddress({QStringLiteral("   "), {}, {}, {}, {}});
    EXPECT_EQ(QString::fromLatin1(url.toEncoded()),
              QStringLiteral("mailto:?subject=&cc=&bcc=&body="));
}

TEST(MailAddress, ContactAddressIsTrimmedWithTheGreetingAsSubject) {
    // Only the subject field is written here, unlike mailAddress, which writes all four.
    const QUrl url = contactMailAddress(QStringLiteral("  wang@example.org \t"));
    EXPECT_EQ(url.path(), QStringLiteral("wang@example.org"));
    EXPECT_EQ(item(url, "subject"), QStringLiteral("你好！"));
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 1);
    // an empty address still opens the mail program
    EXPECT_EQ(contactMailAddress(QString()).path(), QString());
    // a "?" in the address cannot start fields of its own
    EXPECT_EQ(
        QUrlQuery(contactMailAddress(QStringLiteral("x?cc=evil@example.org"))).queryItems().size(),
        1);
}

struct WebAddressCase {
    const char* name;
    const char* typed;
    const char* expected;
    // GoogleTest prints a failing parameter through this overload; without it the struct would
    // appear as raw bytes.
    friend void PrintTo(const WebAddressCase& c, std::ostream* out) { *out << c.typed; }
};

const WebAddressCase webAddressCases[] = {
    {"WithoutHttpGainsHttp", "www.example.org", "http://www.example.org"},
    {"HttpIsKeptAsTyped", "http://www.example.org/a", "http://www.example.org/a"},
    {"HttpAnywhereInTheTextKeepsItAsTyped", "see http://x.org", "see http://x.org"},
    {"HttpsIsKeptAsTyped", "https://secure.example.org", "https://secure.example.org"},
    {"ALeadingBangTakesTheRestAsTyped", "!ftp://files.example.org", "ftp://files.example.org"},
    {"ABangAndBlanksAroundAreDropped", "!  mailto:x@y.org ", "mailto:x@y.org"},
    {"BlanksAroundAreTrimmed", "  www.example.org  ", "http://www.example.org"},
    {"HttpInCapitalsIsKept", "HTTP://WWW.EXAMPLE.ORG", "HTTP://WWW.EXAMPLE.ORG"},
};

class WebAddressOfTypedText : public ::testing::TestWithParam<WebAddressCase> {};
INSTANTIATE_TEST_SUITE_P(Cases, WebAddressOfTypedText, ::testing::ValuesIn(webAddressCases),
                         zlv::test::caseName<WebAddressCase>);

TEST_P(WebAddressOfTypedText, FollowsThePrefixRules) {
    const QString typed = QString::fromUtf8(GetParam().typed);
    const std::optional<QUrl> url = webAddress(typed);
    ASSERT_TRUE(url) << typed.toStdString();
    // Both sides pass through QUrl, which lower-cases scheme and host, so the capitals case
    // compares addresses and not spelling.
    EXPECT_EQ(url->toString(),
              QUrl(QString::fromUtf8(GetParam().expected), QUrl::TolerantMode).toString())
        << typed.toStdString();
}

TEST(WebAddress, EmptyBlankAndAboutBlankGiveNoAddress) {
    EXPECT_FALSE(webAddress(QString()));
    EXPECT_FALSE(webAddress(QStringLiteral("   ")));
    EXPECT_FALSE(webAddress(QStringLiteral("about:blank")));
}

} // namespace
