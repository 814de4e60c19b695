#include "qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace zlv {

QStringList qtTranslationFolders(const QString& executableFolder) {
    return {QDir(executableFolder).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString loadQtTranslation(QTranslator& translator, const QLocale& locale,
                          const QStringList& folders) {
    for (const QString& folder : folders)
        if (translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return translator.filePath();
    return {};
}

QTranslator* installQtTranslations(QCoreApplication& app, const QStringList& folders) {
    auto* translator = new QTranslator(&app);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (loadQtTranslation(*translator, chinese, folders).isEmpty()) {
        qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) are not in %s: standard buttons and "
                 "dialogs stay in English. Debian installs them with qt6-translations-l10n.",
                 qPrintable(folders.join(QStringLiteral(", "))));
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace zlv
