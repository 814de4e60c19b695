/*
 * Shows the backups in a table and takes the chosen one through question, optional conversion and
 * restore. The button and a double click lead to the same method, which works on the backup in the
 * current row. A backup in the older format is first converted to a temporary file, which is
 * handed to the store in its place and deleted afterwards. A failure reports its reason and leaves
 * the window open; only a finished restore accepts it.
 */
#include "restoredialog.h"

#include "app/appcontext.h"
#include "olddatabase.h"
#include "restore.h"
#include "widgets/formlayout.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");

constexpr int kFirstNumberColumn = 2; // size and the three counts are right-aligned

QString madeAtText(const BackupSummary& backup) {
    return backup.madeAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString countText(const BackupSummary& backup, qint64 count) {
    // Tested first, because an older backup also has readable false and would otherwise be shown
    // as unreadable.
    if (backup.olderFormat)
        return QStringLiteral("旧版格式");
    return backup.readable ? QString::number(count) : QStringLiteral("无法读取");
}

QString question(const BackupSummary& backup) {
    QString text = QStringLiteral("用户你好：\r\r您确定要用备份“%1”（%2）恢复数据吗？")
                       .arg(backup.fileName, madeAtText(backup));
    // For a listed backup at most one of the two additions applies: an older one is never marked
    // readable, and a damaged one gets neither.
    if (backup.readable)
        text += QStringLiteral("\r其中有学生 %1 人、教工 %2 人、刷卡记录 %3 条。")
                    .arg(backup.students)
                    .arg(backup.staff)
                    .arg(backup.swipes);
    if (backup.olderFormat)
        text += QStringLiteral(
            "\r这是旧版程序的备份，恢复前会先转换为本系统的格式，备份文件本身不会改动。");
    return text + QStringLiteral("\r\r当前数据库会先另存为备份，恢复后请重新登录。");
}

QString failureText(const RestoreResult& result) {
    const QString text = QStringLiteral("恢复数据失败：%1\r\r").arg(result.error);
    if (result.databaseIntact)
        return text + QStringLiteral("当前数据库没有改动。");
    // The safety backup's path is known here: the database can only be lost after the rename, and
    // the safety backup is written before it.
    return text + QStringLiteral("恢复前的数据库保存在 %1。")
                      .arg(QDir::toNativeSeparators(result.safetyBackup));
}

} // namespace

RestoreDialog::RestoreDialog(AppContext& context, BackupStore& store, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_store(store)
    , m_list(new QTableWidget(0, 6, this))
    , m_status(new QLabel(this))
    , m_restore(new QPushButton(QStringLiteral("恢复"), this))
    , m_conversionProgram(QCoreApplication::applicationFilePath()) {
    setWindowTitle(QStringLiteral("恢复数据"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("备份文件"), QStringLiteral("备份时间"),
                                       QStringLiteral("大小"), QStringLiteral("学生"),
                                       QStringLiteral("教工"), QStringLiteral("刷卡记录")});
    m_list->setAccessibleName(QStringLiteral("备份列表"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &RestoreDialog::restoreChosen);

    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    m_restore->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the button box from accepting the window; restoreChosen() does that itself,
    // and only after success.
    buttons->addButton(m_restore, QDialogButtonBox::ActionRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(m_restore, &QPushButton::clicked, this, &RestoreDialog::restoreChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    m_list->setMinimumSize(720, 320); // the six columns side by side
    fillList();
    centreOnScreen(*this);
}

void RestoreDialog::fillList() {
    const QList<BackupSummary> backups = m_store.backups();
    m_list->clearContents();
    m_list->setRowCount(int(backups.size()));
    const QLocale locale;
    for (int row = 0; row < backups.size(); ++row) {
        const BackupSummary& backup = backups[row];
        const QStringList cells = {backup.fileName,
                                   madeAtText(backup),
                                   locale.formattedDataSize(backup.bytes),
                                   countText(backup, backup.students),
                                   countText(backup, backup.staff),
                                   countText(backup, backup.swipes)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column >= kFirstNumberColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(row, column, item);
        }
    }
    m_list->resizeColumnsToContents();
    m_status->setText(backups.isEmpty() ? QStringLiteral("备份文件夹中没有备份。")
                                        : QStringLiteral("共 %1 个备份").arg(backups.size()));
    // Nothing is chosen after a refill; selecting a row enables the button.
    m_restore->setEnabled(false);
    m_backups = backups; // row n of the list is backup n
}

void RestoreDialog::restoreChosen() {
    const int row = m_list->currentRow();
    // currentRow() is -1 when there is no current row. The row is used directly as an index, so
    // the table must not be sorted on its own.
    if (row < 0 || row >= m_backups.size())
        return;
    // A copy, because fillList() replaces m_backups.
    const BackupSummary chosen = m_backups[row];
    MessageService& messages = m_context.services.messages;
    if (!messages.askYesNo(this, question(chosen), QStringLiteral("警告")))
        return;
    // From here on "backup" is what gets restored, perhaps a converted copy, while "chosen" stays
    // the entry the user picked and is the one named in the messages.
    BackupSummary backup = chosen;
    QString conversionSummary;
    if (chosen.olderFormat && !convertOlderBackup(chosen, &backup, &conversionSummary))
        return;
    // checking a large backup alone takes seconds
    m_status->setText(QStringLiteral("正在恢复，请稍候……"));
    // The restore runs in this thread and holds up the event loop, so the text has to be painted
    // now to be seen at all.
    m_status->repaint();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const RestoreResult result = m_store.restore(backup);
    QGuiApplication::restoreOverrideCursor();
    // The condition matters: for a backup in the current format, backup.path is the user's own
    // backup file. The copy goes whether or not the restore succeeded.
    if (chosen.olderFormat)
        QFile::remove(backup.path); // the converted copy; the older backup stays as it was
    if (!result.restored) {
        messages.warning(this, failureText(result), kCaption);
        // This also replaces the "please wait" text with the number of backups.
        fillList(); // a safety backup may have been added
        return;
    }
    messages.info(
        this,
        QStringLiteral("数据已从备份“%1”恢复。\r恢复前的数据库已备份到 %2。\r\r请重新登录。")
                .arg(chosen.fileName, QDir::toNativeSeparators(result.safetyBackup)) +
            (conversionSummary.isEmpty() ? QString() : QStringLiteral("\r\r") + conversionSummary),
        kCaption);
    accept();
}

bool RestoreDialog::convertOlderBackup(const BackupSummary& backup, BackupSummary* converted,
                                       QString* summary) {
    MessageService& messages = m_context.services.messages;
    // The added ending keeps the file out of the backup list, which takes only *.bak: "a.bak" is
    // converted into "a.bak.converted".
    const QString target = backup.path + QStringLiteral(".converted");
    ConversionDialog conversion(m_conversionProgram, backup.path, target, this);
    m_context.services.modals.exec(conversion);
    // A reference into the dialog, which lives until this method returns.
    const ConversionResult& result = conversion.result();
    QString error = result.error;
    const QFileInfo file(backup.path);
    // The summary must be saved too: a conversion without its record counts as failed. For "a.bak"
    // the record is "a-转换记录.txt" in the same folder. If writing it fails, error holds that reason
    // instead of the conversion's.
    const bool usable = result.converted &&
                        writeConversionSummary(file.dir().filePath(file.completeBaseName() +
                                                                   QStringLiteral("-转换记录.txt")),
                                               result.summary, &error);
    if (!usable) {
        // When only the summary failed, the converted file exists and would be left behind.
        QFile::remove(target);
        messages.warning(
            this,
            QStringLiteral("恢复数据失败：旧版备份无法转换：%1\r\r当前数据库没有改动。").arg(error),
            kCaption);
        return false;
    }
    *converted = backup;
    // Only the path changes. The name stays that of the older backup, so the restored database's
    // log entry names the file the user chose.
    converted->path = target;
    *summary = result.summary;
    return true;
}

} // namespace zlv
