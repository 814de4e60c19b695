/*
 * Builds the frames sent to a card terminal and interprets what comes back. Commands and the clock
 * payload end in a checksum byte, and count replies are checked before they become numbers.
 * DumpDecoder takes the dump block by block and in order, since a data block holds just card,
 * minute and second and gets its date, hour and terminal from the last header.
 */
#include "protocol.h"

#include <algorithm>

namespace zlv {
namespace terminal {

bool isFrameableTerminal(int terminal) {
    return terminal >= 0 && terminal <= 99;
}

QByteArray commandFrame(int terminal, char letter) {
    Q_ASSERT(isFrameableTerminal(terminal));
    QByteArray frame;
    frame += 'S';
    frame += char('0' + terminal / 10);
    frame += char('0' + terminal % 10);
    frame += letter;
    // The leading 'S' is left out of the sum. Terminal 7 with letter 'g' gives 48 + 55 + 103 =
    // 206, and 206 % 128 = 78, so the frame is "S07gN".
    frame += char((frame[1] + frame[2] + frame[3]) % 128);
    return frame;
}

QByteArray clockPayload(const QDateTime& moment) {
    // formatted with separators, which are then stripped: the seconds stay two digits whatever
    // form the hour takes
    QString text = moment.toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
    for (const QString& separator : {QStringLiteral("-"), QStringLiteral(" "), QStringLiteral(":")})
        replaceAllText(text, separator, QString(), true);
    QByteArray payload = text.toLatin1();
    int sum = 0;
    for (const char digit : payload)
        sum += digit;
    // Character codes are summed, not digit values: 240101000000 gives 12 * 48 + 8 = 584, and 584
    // % 128 = 72, the character 'H'.
    payload += char(sum % 128);
    return payload;
}

std::optional<int> parseCount(const QByteArray& reply) {
    const QByteArray digits = reply.trimmed();
    // Nine digits at most keep the value within an int; leading zeros are fine, so "00047" gives
    // 47.
    if (digits.isEmpty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return digits.toInt();
}

int blocksToRead(int count) {
    return std::min(count, kMaxBlocks);
}

} // namespace terminal

bool replaceAllText(QString& text, const QString& oldText, const QString& newText, bool matchCase) {
    if (oldText.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString result;
    qsizetype from = 0;
    qsizetype at = text.indexOf(oldText, 0, cs);
    if (at < 0)
        return false;
    while (at >= 0) {
        result += QStringView(text).mid(from, at - from);
        result += newText;
        // Continuing behind the match in the untouched source text keeps the loop finite even when
        // newText contains oldText.
        from = at + oldText.size();
        at = text.indexOf(oldText, from, cs);
    }
    result += QStringView(text).mid(from);
    text = result;
    return true;
}

namespace {

// The caller must make sure that position + 1 lies inside the block.
std::optional<int> twoDigits(const QByteArray& block, int position) {
    const char high = block[position];
    const char low = block[position + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return std::nullopt;
    return (high - '0') * 10 + (low - '0');
}

} // namespace

std::optional<SwipeRecord> DumpDecoder::take(const QByteArray& block) {
    if (block.size() == terminal::kBlockSize && block[0] == ':') {
        // ":324051308" gives terminal "03" and the digits 24051308, which is 13 May, hour 08. The
        // digits are not checked here; bad ones make the data blocks that follow undecodable.
        m_header = Header{QStringLiteral("0") + QLatin1Char(block[1]), block.mid(2, 8)};
        return std::nullopt;
    }
    auto swipe = decode(block);
    // Ten zeros are excused just while no header has arrived; after one they are decoded like
    // other data.
    if (!swipe && (m_header || block != terminal::kEmptyDumpBlock))
        ++m_undecodable;
    return swipe;
}

std::optional<SwipeRecord> DumpDecoder::decode(const QByteArray& block) {
    if (block.size() != terminal::kBlockSize || !m_header)
        return std::nullopt;
    const QByteArray& h = m_header->digits;
    const auto year = twoDigits(h, 0);
    const auto month = twoDigits(h, 2);
    const auto day = twoDigits(h, 4);
    const auto hour = twoDigits(h, 6);
    const auto minute = twoDigits(block, 6);
    const auto second = twoDigits(block, 8);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const QDate date(m_century * 100 + *year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // With the header above and century 20, block "A1B2C31507" becomes card "A1B2C3" at 2024-05-13
    // 08:15:07.
    return SwipeRecord{QDateTime(date, QTime(0, 0)), QDateTime(date, time),
                       QString::fromLatin1(block.left(6)), m_header->terminal};
}

} // namespace zlv
