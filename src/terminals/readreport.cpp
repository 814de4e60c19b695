#include "readreport.h"

#include <QStringList>
#include <algorithm>

namespace zlv {

bool ReadReport::isClean() const {
    if (!announced)
        return false;
    const bool allRead = emptyDump || blocksRead == *announced;
    return allRead && undecodable == 0 && unread == 0;
}

namespace {

QString repeatsNote(int repeated) {
    return repeated > 0 ? QStringLiteral("（%1 条重复，未保存）").arg(repeated) : QString();
}

} // namespace

void ReadReport::keepOnly(int kept) {
    kept = std::clamp(kept, 0, stored);
    repeated += stored - kept;
    stored = kept;
}

QString ReadReport::outcome() const {
    if (!announced)
        return QStringLiteral("读取数据失败，没有保存任何记录");
    QStringList parts;
    parts << (stored > 0 ? QStringLiteral("已保存 %1 条").arg(stored)
                         : QStringLiteral("没有保存任何记录")) +
                 repeatsNote(repeated);
    const bool partial = !emptyDump && blocksRead < *announced;
    if (partial)
        parts << QStringLiteral("数据不完整（设备报告 %1 块，只读取了 %2 块）")
                     .arg(*announced)
                     .arg(blocksRead);
    if (unread > 0)
        parts << (partial ? QStringLiteral("另有 %1 块数据未读取").arg(unread)
                          : QStringLiteral("设备报告 %1 块，另有 %2 块数据未读取")
                                .arg(*announced)
                                .arg(unread));
    if (undecodable > 0)
        parts << QStringLiteral("%1 块数据无法识别").arg(undecodable);
    return parts.join(QStringLiteral("，"));
}

QString ReadReport::statusText() const {
    if (isClean())
        return QStringLiteral("用户您好：读取数据成功，共保存 %1 条记录").arg(stored) +
               repeatsNote(repeated);
    return QStringLiteral("用户您好：") + outcome();
}

} // namespace zlv
