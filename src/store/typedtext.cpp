/*
 * Cleans typed keys and checks texts before they are searched for or stored. Both checks answer
 * with a message for the user, or an empty string when the text passes; the search check tests the
 * length first and then applies the storing check.
 */
#include "typedtext.h"

#include <algorithm>

namespace zlv {
namespace {

bool isStorableControl(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QString trimmedKey(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of blanks only moves begin up to end, so the second loop does not run and the result
    // is empty.
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString unstorableTextProblem(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pairStart =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // The low half is stepped over together with its high half, so any surrogate that reaches
        // the test below has no partner.
        if (pairStart) {
            ++i;
            continue;
        }
        const bool control =
            c.category() == QChar::Other_Control && !isStorableControl(c.unicode());
        if (control || c.isSurrogate())
            return QStringLiteral("文本中含有无法保存的字符（控制字符或不完整的字符）");
    }
    return {};
}

QString searchTextProblem(const QString& text) {
    // characters, not UTF-16 code units: a character outside the basic plane counts once
    const auto characters =
        std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); });
    if (characters > kSearchTextLimit)
        return QStringLiteral("查询内容太长，最多 %1 个字").arg(kSearchTextLimit);
    return unstorableTextProblem(text);
}

} // namespace zlv
