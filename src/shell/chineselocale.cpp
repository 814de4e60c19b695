#include "chineselocale.h"

#include "qttranslations.h"

#include <QCoreApplication>
#include <QLocale>

namespace zlv {
namespace {

// LC_ALL outranks every other locale variable; LANGUAGE orders the languages of texts.
constexpr std::pair<const char*, const char*> kChinese[] = {{"LC_ALL", "zh_CN.UTF-8"},
                                                            {"LANGUAGE", "zh_CN"}};

} // namespace

ChineseLocale::ChineseLocale() {
    for (const auto& [name, value] : kChinese) {
        m_saved.append({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
        qputenv(name, value);
    }
}

void ChineseLocale::settle(QCoreApplication& app, const QStringList& translationFolders) {
    // Qt reads the environment on the first use and keeps what it read
    if (QLocale::system().language() != QLocale::Chinese)
        qWarning("the system locale could not be set to Chinese");
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    installQtTranslations(app, translationFolders);
}

} // namespace zlv
