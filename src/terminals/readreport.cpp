/*
 * Judges a finished read and words its result for the user. The counters are filled in elsewhere;
 * keepOnly moves rows from stored to repeated and so must run before the texts are requested.
 * statusText picks the success text when isClean holds and otherwise wraps outcome, adding a
 * warning when the store failed.
 */
#include "readreport.h"

#include <QStringList>
#include <algorithm>

namespace zlv {

bool ReadReport::isClean() const {
    if (!announced)
        return false;
    // An empty dump counts as complete whatever number was announced. Repeated rows do not make a
    // read unclean either.
    const bool allRead = emptyDump || blocksRead == *announced;
    return allRead && undecodable == 0 && unread == 0 && !storeFailed();
}

namespace {

QString repeatsNote(int repeated) {
    return repeated > 0 ? QStringLiteral("（%1 条重复，未保存）").arg(repeated) : QString();
}

// The database's message as a sentence's end: never empty, without a closing full stop of its own.
QString reasonText(const QString& error) {
    QString text = error.trimmed();
    while (text.endsWith(u'。') || text.endsWith(u'.'))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("数据库没有说明原因") : text;
}

} // namespace

void ReadReport::keepOnly(int kept) {
    // The clamp keeps both counters from going negative: with 50 stored, keeping 47 adds 3 to
    // repeated, while keeping 60 changes nothing.
    kept = std::clamp(kept, 0, stored);
    repeated += stored - kept;
    stored = kept;
}

QString ReadReport::outcome() const {
    if (!announced)
        return QStringLiteral("读取数据失败，没有保存任何记录");
    QStringList parts;
    if (storeFailed())
        parts << QStringLiteral("从设备读取的 %1 条记录没有保存到数据库").arg(unstored);
    else
        parts << (stored > 0 ? QStringLiteral("已保存 %1 条").arg(stored)
                             : QStringLiteral("没有保存任何记录")) +
                     repeatsNote(repeated);
    const bool partial = !emptyDump && blocksRead < *announced;
    if (partial)
        parts << QStringLiteral("数据不完整（设备报告 %1 块，只读取了 %2 块）")
                     .arg(*announced)
                     .arg(blocksRead);
    // The announced number is given here just when the partial note has not already named it.
    if (unread > 0)
        parts << (partial ? QStringLiteral("另有 %1 块数据未读取").arg(unread)
                          : QStringLiteral("设备报告 %1 块，另有 %2 块数据未读取")
                                .arg(*announced)
                                .arg(unread));
    if (undecodable > 0)
        parts << QStringLiteral("%1 块数据无法识别").arg(undecodable);
    QString text = parts.join(QStringLiteral("，"));
    // Added after the join because the reason is a sentence of its own, not another
    // comma-separated part.
    if (storeFailed())
        text += QStringLiteral("。原因：") + reasonText(storeError);
    return text;
}

QString ReadReport::statusText() const {
    if (isClean())
        return QStringLiteral("用户您好：读取数据成功，共保存 %1 条记录").arg(stored) +
               repeatsNote(repeated);
    QString text = QStringLiteral("用户您好：") + outcome();
    if (storeFailed())
        text += QStringLiteral("。这些记录仍在设备中，请不要清除设备中的数据，稍后再读取一次");
    return text;
}

} // namespace zlv
