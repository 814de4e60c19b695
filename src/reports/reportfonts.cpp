/*
 * Chooses an installed font family for report text, with Chinese-capable fallbacks, and builds the
 * QFont in report units.
 */
#include "reportfonts.h"

#include <QFontDatabase>
#include <QHash>

namespace zlv {

QString installedFamily(const QString& family) {
    // Each family is looked up once per run, including one with no substitute, which keeps its own
    // name.
    static QHash<QString, QString> resolved;
    const auto known = resolved.constFind(family);
    if (known != resolved.cend())
        return *known;
    QString result = family;
    if (!QFontDatabase::hasFamily(family)) {
        static const QStringList cjkFamilies{
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("AR PL UMing CN")};
        for (const QString& candidate : cjkFamilies)
            if (QFontDatabase::hasFamily(candidate)) {
                result = candidate;
                break;
            }
    }
    resolved.insert(family, result);
    return result;
}

QFont reportFont(const ReportFont& font) {
    QFont f(installedFamily(font.family));
    // An inch has 72 points, so 72 points give `kReportUnitsPerInch` pixels. At least 1, since
    // `setPixelSize()` needs a positive size.
    f.setPixelSize(qMax(1, qRound(font.points * kReportUnitsPerInch / 72.0)));
    f.setBold(font.bold);
    return f;
}

} // namespace zlv
