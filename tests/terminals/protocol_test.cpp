/*
 * Checks the terminal protocol helpers against literal bytes and strings, so the expected wire
 * format is spelled out here. Most tests walk a table of cases, and SCOPED_TRACE names the row
 * that failed. The dump test differs: its rows share one decoder, so what a row yields depends on
 * the headers before it and the rows can't be reordered freely.
 */
#include "terminals/protocol.h"

#include <gtest/gtest.h>

namespace zlv {
namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

TEST(TerminalProtocol, CommandFramesCarryTerminalLetterAndChecksum) {
    struct Case {
        int terminal;
        char letter;
        QByteArray frame;
    };
    // The last byte is the sum of the two digits and the letter modulo 128, with the leading 'S'
    // (0x53) left out: 0x30 + 0x31 + 0x67 is 200, which leaves 72, or 0x48.
    const QList<Case> cases = {
        {1, 'g', bytes({0x53, 0x30, 0x31, 0x67, 0x48})},
        {1, 'a', bytes({0x53, 0x30, 0x31, 0x61, 0x42})},
        {1, 'h', bytes({0x53, 0x30, 0x31, 0x68, 0x49})},
        {1, 'f', bytes({0x53, 0x30, 0x31, 0x66, 0x47})},
        {1, 'i', bytes({0x53, 0x30, 0x31, 0x69, 0x4A})},
        {12, 'i', bytes({0x53, 0x31, 0x32, 0x69, 0x4C})},
        {99, 'h', bytes({0x53, 0x39, 0x39, 0x68, (0x39 + 0x39 + 0x68) % 128})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terminal << ' ' << c.letter);
        EXPECT_EQ(terminal::commandFrame(c.terminal, c.letter), c.frame)
            << c.terminal << ' ' << c.letter;
    }
    // A frame has room for exactly two decimal digits, so the numbers just outside 0 to 99 must be
    // refused.
    EXPECT_FALSE(terminal::isFrameableTerminal(100));
    EXPECT_FALSE(terminal::isFrameableTerminal(-1));
}

TEST(TerminalProtocol, ClockPayloadIsTwelveDigitsAndTheirChecksum) {
    const QDateTime moment(QDate(2004, 5, 6), QTime(9, 5, 13));
    // As ASCII codes the twelve digits sum to 609, and 609 modulo 128 is 97, or 0x61.
    EXPECT_EQ(terminal::clockPayload(moment), QByteArray("040506090513") + char(0x61));
    const QByteArray evening =
        terminal::clockPayload(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 7)));
    EXPECT_EQ(evening.left(12), "311231235907");
}

TEST(TerminalProtocol, CountRepliesAreDecimalOnly) {
    struct Case {
        QByteArray reply;
        std::optional<int> count;
    };
    // Leading spaces pass as padding, but signs, hex prefixes and stray letters give no count,
    // which is distinct from a valid count of zero.
    const QList<Case> cases = {{"00012", 12}, {"13000", 13000}, {"00000", 0},
                               {" 0042", 42}, {"12a45", {}},    {"", {}},
                               {"-0001", {}}, {"+0001", {}},    {"0x1F0", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        EXPECT_EQ(terminal::parseCount(c.reply), c.count) << c.reply.constData();
    }
    // The number of blocks to read is capped at 12000; smaller counts pass through unchanged.
    EXPECT_EQ(terminal::blocksToRead(13000), 12000);
    EXPECT_EQ(terminal::blocksToRead(12000), 12000);
    EXPECT_EQ(terminal::blocksToRead(7), 7);
}

TEST(TerminalProtocol, ReplaceAllTextReplacesLeftToRightWithoutRescanning) {
    struct Case {
        QString text, oldText, newText;
        bool matchCase;
        QString result;
        bool replaced;
    };
    const QList<Case> cases = {
        {"04-05-06 09:05:13", "-", "", true, "040506 09:05:13", true},
        {"aXbxc", "x", "-", false, "a-b-c", true},
        {"aXbxc", "x", "-", true, "aXb-c", true},
        {"aaa", "a", "aa", true, "aaaaaa", true},
        {"abc", "z", "y", true, "abc", false},
        {"", "a", "b", true, "", false},
        {"aaaa", "aa", "b", true, "bb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.text + u'/' + c.oldText + u'/' + c.newText).toStdString());
        // The helper edits its argument in place and returns whether anything was replaced, so
        // each row works on a copy.
        QString text = c.text;
        EXPECT_EQ(replaceAllText(text, c.oldText, c.newText, c.matchCase), c.replaced)
            << qPrintable(c.text);
        EXPECT_EQ(text, c.result) << qPrintable(c.text);
    }
}

TEST(TerminalProtocol, DumpBlocksBecomeSwipesAfterTheirHeader) {
    struct Case {
        const char* block;
        std::optional<SwipeRecord> swipe;
    };
    const QDate day(2004, 5, 6);
    // The header supplies terminal, date and hour, the data block only card, minute and second:
    // after ":104050609", "1234560513" is card 123456 at 09:05:13 on 6 May 2004. The first field
    // of the record is the same day at midnight.
    const auto swipe = [&](QTime time, const char* card, const char* terminal) {
        return SwipeRecord{QDateTime(day, QTime(0, 0)), QDateTime(day, time),
                           QString::fromLatin1(card), QString::fromLatin1(terminal)};
    };
    // one decoder runs through the whole table, in order
    const QList<Case> cases = {
        {"1234560513", {}}, // before any header
        {":104050609", {}},
        {"1234560513", swipe(QTime(9, 5, 13), "123456", "01")},
        {"AB 4560000", swipe(QTime(9, 0, 0), "AB 456", "01")},
        {"1234566000", {}}, // minute 60
        {"12345605x3", {}}, // not a digit
        {"123456051", {}},  // short block
        {"12345605133", {}},
        {":204050609", {}},
        {"6543210102", swipe(QTime(9, 1, 2), "654321", "02")},
        {":104023009", {}}, // 30 February: the data blocks after it are skipped
        {"1234560513", {}},
        {":1040506xx", {}},
        {"1234560513", {}},
    };
    DumpDecoder decoder(20);
    EXPECT_EQ(decoder.take("0000000000"), std::nullopt); // the empty dump's mark
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(decoder.take(QByteArray(c.block)), c.swipe) << c.block;
    }
    // Two blocks lack a usable header because the one before them was bad, one precedes all
    // headers, and four are malformed themselves. The all-zero mark taken first is not counted
    // either.
    EXPECT_EQ(decoder.undecodable(), 7); // every data block without a swipe, headers not

    // The constructor argument supplies the century that the two-digit year lacks, so 04 becomes
    // 2104 here.
    DumpDecoder nextCentury(21);
    nextCentury.take(":104050609");
    EXPECT_EQ(nextCentury.take("1234560513")->swipeTime,
              QDateTime(QDate(2104, 5, 6), QTime(9, 5, 13)));
}

} // namespace
} // namespace zlv
