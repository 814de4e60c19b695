#pragma once

#include <QString>

// The names of the main window's commands. The navigation page's links carry the "mg_" names
// of the first block; the menus, the toolbar and the tray menu run the same names, plus a few
// that the page does not offer. A subsystem registers the window it owns under its name in
// registerCommands (src/commands.cpp); until then the command says it is not open yet.
// The student window goes under all three student names, each opening it in its own view; the
// logistics window under mg_hq and mg_repair.
namespace zlv::cmd {

// Offered by the navigation page, in the order in which an address is tested.
inline const QString addressBook = QStringLiteral("mg_connect"); // address book window
inline const QString pickUp = QStringLiteral("mg_js");           // student pick-up window
inline const QString query = QStringLiteral("mg_find");          // combined query window
inline const QString staffAttendance = QStringLiteral("mg_kq");  // staff attendance window
inline const QString staff = QStringLiteral("mg_teacher");       // staff records window
inline const QString weeklyMenu = QStringLiteral("mg_cp");       // weekly menu window
inline const QString settings = QStringLiteral("mg_xtsz");       // settings window
inline const QString studentRecords = QStringLiteral("mg_stu");  // student window, records
inline const QString studentFees = QStringLiteral("mg_charge");  // student window, fees
inline const QString logistics = QStringLiteral("mg_hq");        // logistics, purchases page
inline const QString help = QStringLiteral("mg_help");           // the help file
inline const QString classList = QStringLiteral("mg_class");     // class list editor
inline const QString notices = QStringLiteral("mg_note");        // notices window
inline const QString relogon = QStringLiteral("mg_relogon");     // new login window
inline const QString accounts = QStringLiteral("mg_setfolk");    // user accounts window
inline const QString about = QStringLiteral("mg_about");         // about window
inline const QString comments = QStringLiteral("mg_pyu");        // teacher comments editor

// Only in the menus, the toolbar and the tray menu.
inline const QString studentTracking = QStringLiteral("mg_track");   // student window, tracking
inline const QString repairs = QStringLiteral("mg_repair");          // logistics, repairs page
inline const QString nationList = QStringLiteral("mg_nation");       // nation list editor
inline const QString classDutyList = QStringLiteral("mg_classduty"); // class duty list editor
inline const QString staffDutyList = QStringLiteral("mg_jobset");    // staff duty list editor
inline const QString internet = QStringLiteral("mg_internet");       // web address window
inline const QString mail = QStringLiteral("mg_email");              // mail window
inline const QString backup = QStringLiteral("mg_backup");           // backup of the database
inline const QString restore = QStringLiteral("mg_restore");         // restore from a backup
inline const QString changeLog = QStringLiteral("mg_changelog");     // who changed what

} // namespace zlv::cmd
