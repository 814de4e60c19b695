#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace zlv {

// What a card terminal speaks: five-byte command frames, one-character replies, a five-digit
// record count, a clock payload and a dump of ten-character blocks.
namespace terminal {

inline constexpr char kPrepareDump = 'a';
inline constexpr char kSetClock = 'f';
inline constexpr char kCount = 'g';
inline constexpr char kSendDump = 'h';
inline constexpr char kErase = 'i';

inline constexpr int kBlockSize = 10;
inline constexpr int kMaxBlocks = 12000; // a larger count is read as this many blocks
inline constexpr int kSerialCountDigits = 5;
inline constexpr char kPrepareReply = 'k';
inline constexpr char kClockReply = 't';
inline constexpr char kEraseReply = 'c';
inline constexpr char kEmptyDumpEnd = 'E';
inline const QByteArray kEmptyDumpBlock = QByteArrayLiteral("0000000000");

// Terminal numbers travel as two decimal digits.
bool isFrameableTerminal(int terminal);

// "S", the two digits of the terminal number, the letter and (digits + letter) mod 128.
QByteArray commandFrame(int terminal, char letter);

// The twelve digits yyMMddHHmmss of the moment followed by their sum mod 128.
QByteArray clockPayload(const QDateTime& moment);

// A count reply: decimal digits only (surrounding blanks allowed); anything else is no count.
std::optional<int> parseCount(const QByteArray& reply);

// The number of blocks a read processes for an announced count.
int blocksToRead(int count);

} // namespace terminal

// Replaces every occurrence of oldText in text, left to right, never searching the inserted
// text again. Returns whether anything was replaced.
bool replaceAllText(QString& text, const QString& oldText, const QString& newText, bool matchCase);

// One swipe as it is stored.
struct SwipeRecord {
    QDateTime swipeDate; // the day at 00:00:00
    QDateTime swipeTime;
    QString cardNumber;     // six characters, unchanged
    QString terminalNumber; // "0" + the terminal character

    bool operator==(const SwipeRecord&) const = default;
};

// Turns dump blocks into swipes: a header block (":" first) sets the terminal, date and hour for
// the data blocks after it. A data block before any header, a block that is not ten characters
// or one whose values make no valid date and time gives nothing and is counted as undecodable;
// a block of ten zeros before any header (the mark of an empty dump) is not.
class DumpDecoder {
public:
    // century: the first two digits of the four-digit year when the read started.
    explicit DumpDecoder(int century)
        : m_century(century) {}

    std::optional<SwipeRecord> take(const QByteArray& block);
    int undecodable() const { return m_undecodable; }

private:
    std::optional<SwipeRecord> decode(const QByteArray& block);

    struct Header {
        QString terminal;
        QByteArray digits; // yyMMddHH
    };

    int m_century;
    std::optional<Header> m_header;
    int m_undecodable = 0;
};

} // namespace zlv
