/*
 * Puts Qt's own texts into Chinese with two translators. Qt asks the translator installed last
 * first, so a small built-in table goes in before the catalogue and is reached only for texts the
 * catalogue lacks. The folder list decides which copy of the catalogue is used, and the path of
 * the loaded file doubles as the sign of success.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace zlv {

namespace {

// Texts Qt asks its catalogue for that Debian's qtbase_zh_CN lacks: the file dialogs' type
// column ("Folder").
class MissingQtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    // The base class counts as empty until a catalogue file is loaded; these texts are in code, so
    // it has to answer otherwise.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        static const QHash<QByteArray, QString> fileTypes{
            {"Drive", QStringLiteral("驱动器")},       {"Folder", QStringLiteral("文件夹")},
            {"File Folder", QStringLiteral("文件夹")}, {"Shortcut", QStringLiteral("快捷方式")},
            {"Unknown", QStringLiteral("未知")},
        };
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        // A text outside the table gives a null string, which Qt takes as "no translation" and
        // looks further.
        return fileTypes.value(QByteArray(sourceText));
    }
};

} // namespace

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
    // installed first, asked last: Qt's own catalogue wins where it has a text
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    auto* translator = new QTranslator(&app);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (loadQtTranslation(*translator, chinese, folders).isEmpty()) {
        qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) are not in %s: standard buttons and "
                 "dialogs stay in English. Debian installs them with qt6-translations-l10n.",
                 qPrintable(folders.join(QStringLiteral(", "))));
        // It was not installed yet, so deleting it is enough; the built-in table stays with the
        // application.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace zlv
