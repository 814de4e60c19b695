#pragma once

#include "restore.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zlv {

struct AppContext;

// "恢复数据": the backups, newest first, with what each holds; "恢复" puts the chosen one in
// place of the current database after a question that names it. The window is accepted once a
// backup is restored (the user then logs in again) and stays open after a failure.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    RestoreDialog(AppContext& context, BackupStore& store, QWidget* parent = nullptr);

    // The executable that converts a backup of the earlier program (this program by default).
    void setConversionProgram(const QString& program) { m_conversionProgram = program; }

    QTableWidget* backupList() const { return m_list; }
    QPushButton* restoreButton() const { return m_restore; }

private:
    void fillList();
    void restoreChosen();
    // A backup of the earlier program as a backup of ours, beside it; false after saying why.
    bool convertOlderBackup(const BackupSummary& backup, BackupSummary* converted,
                            QString* summary);

    AppContext& m_context;
    BackupStore& m_store;
    QList<BackupSummary> m_backups;
    QTableWidget* m_list;
    QLabel* m_status;
    QPushButton* m_restore;
    QString m_conversionProgram;
};

} // namespace zlv
