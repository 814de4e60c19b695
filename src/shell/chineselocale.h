#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

class QCoreApplication;

namespace zlv {

// The program is Chinese whatever locale the computer runs under (C, C.UTF-8, en_US): dates,
// number forms and the file dialogs follow zh_CN. Qt takes its system locale (the file
// dialogs' dates) from the environment once, when the application object is made, so the
// environment names zh_CN for that moment; afterwards the user's own comes back, and the
// programs the desktop starts for us (the spreadsheet program, the browser) keep their language.
class ChineseLocale {
public:
    // Before the application object.
    ChineseLocale();
    ChineseLocale(const ChineseLocale&) = delete;
    ChineseLocale& operator=(const ChineseLocale&) = delete;

    // After it: the user's environment back, zh_CN the default locale, Qt's Chinese texts (from
    // the first of `translationFolders` that has them) and Qt's own file dialogs, which these
    // texts reach, in place of the desktop's.
    void settle(QCoreApplication& app, const QStringList& translationFolders);

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace zlv
