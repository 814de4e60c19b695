#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace zlv {

// Qt draws some texts itself: the standard buttons of message boxes ("确定", "是", …), the file
// and print dialogs, the calendar. Its own catalogue ("qtbase") turns them into Chinese.

// Where the catalogue is looked for, in order: translations/ beside the executable (a copy
// shipped with the program), then Qt's own folder.
[[nodiscard]] QStringList qtTranslationFolders(const QString& executableFolder);

// Loads the catalogue for the locale from the first folder that holds a readable one; the
// file loaded, or an empty string when no folder has one.
[[nodiscard]] QString loadQtTranslation(QTranslator& translator, const QLocale& locale,
                                        const QStringList& folders);

// Installs Qt's Chinese texts into the application and returns the translator (the application
// owns it; deleting it takes the texts back). Without them Qt's English texts stay, nullptr is
// returned and a warning names the folders searched and the package that provides them.
QTranslator* installQtTranslations(QCoreApplication& app, const QStringList& folders);

} // namespace zlv
