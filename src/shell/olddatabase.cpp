/*
 * Converts a database of the older format in a separate process and then puts the result in its
 * place. convertOlderDatabase() asks the user, runs ConversionDialog and, on success, calls
 * replaceWithConverted(). The dialog starts ConversionProcess when first shown and turns its
 * signals into the state of the bar and its own closing. The child writes to a target of its own,
 * and the older file is replaced only in the last step, once its copy and the record of the
 * conversion are in the backup folder.
 */
#include "olddatabase.h"

#include "backup.h"
#include "jet/jetconversion.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/gbk.h"
#include "widgets/formlayout.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <filesystem>

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");

// A child that reports nothing for this long (a reading library caught in a loop over a damaged
// file) is stopped. A sound file reports every few thousand rows.
constexpr int kSilenceLimitMs = 120'000;

// The older file's copy keeps the time of the conversion in its name.
QString keptName(const QDateTime& now, const QString& suffix) {
    // Copy and record of one conversion are named with the same time, so they differ only in the
    // suffix. Hyphens stand in the time because Windows allows no colons in file names.
    return QStringLiteral("旧版数据库-") + now.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) +
           suffix;
}

} // namespace

ConversionProcess::ConversionProcess(QString program, QObject* parent)
    : QObject(parent)
    , m_program(std::move(program)) {
    m_silence.setSingleShot(true);
    m_silence.setInterval(kSilenceLimitMs);
    // The reason is stored before kill(), because the end of the child leads to finish(), which
    // reports m_stopReason in preference to a crash.
    connect(&m_silence, &QTimer::timeout, this, [this] {
        m_stopReason = QStringLiteral("转换程序长时间没有响应，已停止。数据库文件可能已损坏");
        m_child.kill();
    });
    connect(&m_child, &QProcess::readyReadStandardError, this, &ConversionProcess::readProgress);
    connect(&m_child, &QProcess::finished, this, &ConversionProcess::finish);
    // A program that cannot be started never emits finished(), so finish() is called by hand.
    // Other errors are left alone here: after a crash finished() still comes, and the result would
    // be reported twice.
    connect(&m_child, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(-1, QProcess::CrashExit);
    });
}

// The signals are disconnected first, so that finish() does not run on an object being destroyed.
// The wait matters as well: a file the child still holds open could not be deleted on Windows.
ConversionProcess::~ConversionProcess() {
    if (m_child.state() != QProcess::NotRunning) {
        m_child.disconnect(this);
        m_child.kill();
        m_child.waitForFinished();
        removeTarget();
    }
}

// Clears what an earlier run left, above all m_stopReason, since a leftover reason would make the
// next conversion count as failed.
void ConversionProcess::start(const QString& olderFile, const QString& target) {
    m_target = target;
    m_pending.clear();
    m_messages.clear();
    m_stopReason.clear();
    removeTarget(); // what a conversion cut off before left behind
    m_child.start(m_program, {QStringLiteral("--copy-database"), olderFile, target,
                              QStringLiteral("--progress")});
    m_silence.start();
}

// Only asks for the end. The result arrives later through finish(), which removes the target and
// reports the reason set here.
void ConversionProcess::cancel() {
    if (m_child.state() == QProcess::NotRunning)
        return;
    m_stopReason = QStringLiteral("转换已取消");
    m_child.kill();
}

void ConversionProcess::readProgress() {
    // Each report restarts the countdown, so the limit measures the silence since the last one and
    // not the length of the whole conversion.
    m_silence.start();
    m_pending += m_child.readAllStandardError();
    qsizetype end = 0;
    // A read can end in the middle of a line; the rest stays in m_pending until its line end
    // arrives. Lines that are not progress reports are collected as the error text.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        qint64 copied = 0;
        qint64 inAll = 0;
        if (readProgressLine(line, &copied, &inAll))
            Q_EMIT progress(copied, inAll);
        else if (!line.trimmed().isEmpty())
            m_messages << QString::fromUtf8(line.trimmed());
    }
}

void ConversionProcess::finish(int exitCode, QProcess::ExitStatus status) {
    // Picks up what the child wrote last. readProgress() restarts the silence timer, so stopping
    // the timer has to come after it.
    readProgress();
    m_silence.stop();
    ConversionResult result;
    // An exit code of 0 is not enough: a run that was cancelled or stopped counts as failed even
    // if the child finished just before, and the target must exist.
    result.converted = status == QProcess::NormalExit && exitCode == 0 && m_stopReason.isEmpty() &&
                       QFileInfo::exists(m_target);
    if (result.converted) {
        result.summary = QString::fromUtf8(m_child.readAllStandardOutput());
    } else {
        removeTarget();
        // The order decides the message: a stop by this program also looks like a crash, and so
        // does a failed start, which finish() receives as CrashExit.
        if (!m_stopReason.isEmpty())
            result.error = m_stopReason;
        else if (status == QProcess::CrashExit && m_child.error() == QProcess::FailedToStart)
            result.error = QStringLiteral("无法启动转换程序 %1").arg(m_program);
        else if (status == QProcess::CrashExit)
            result.error = QStringLiteral("读取数据库文件时转换程序意外终止，数据库文件可能已损坏");
        else
            result.error =
                m_messages.isEmpty() ? QStringLiteral("转换失败") : m_messages.join(u'\n');
    }
    Q_EMIT finished(result);
}

// The new file and whatever a cut-off creation leaves beside it.
void ConversionProcess::removeTarget() const {
    QFile::remove(m_target);
    Database::removeUnfinishedCreation(m_target);
}

ConversionDialog::ConversionDialog(const QString& program, const QString& olderFile,
                                   const QString& target, QWidget* parent)
    : QDialog(parent)
    , m_process(program)
    , m_olderFile(olderFile)
    , m_target(target)
    , m_status(new QLabel(QStringLiteral("正在转换旧版数据库“%1”，请稍候……")
                              .arg(QDir::toNativeSeparators(olderFile)),
                          this))
    , m_bar(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("转换旧版数据库"));
    // An equal minimum and maximum make the bar show a busy state without a percentage.
    m_bar->setRange(0, 0); // until the child has counted the rows
    m_bar->setAccessibleName(QStringLiteral("转换进度"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::rejected, this, &ConversionDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    connect(&m_process, &ConversionProcess::progress, this, [this](qint64 copied, qint64 inAll) {
        // the bar counts in thousands: a million swipes would pass an int's range in rows
        m_bar->setRange(0, int(qMax<qint64>(1, inAll / 1000)));
        // With 2,500 rows in all the range is 0 to 2. Fewer than 1,000 would give 0, which is why
        // the maximum is at least 1: a range of 0 to 0 would bring back the busy state.
        m_bar->setValue(int(copied / 1000));
    });
    connect(&m_process, &ConversionProcess::finished, this, [this](const ConversionResult& r) {
        m_result = r;
        done(r.converted ? Accepted : Rejected);
    });
    centreOnScreen(*this);
}

void ConversionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts the child; a dialog hidden and shown again must not start a
    // second one.
    if (std::exchange(m_started, true))
        return;
    m_process.start(m_olderFile, m_target);
}

void ConversionDialog::reject() {
    // Neither success nor an error text means that the child is still at work. The dialog then
    // stays open until finished() arrives, so the target has been cleaned up before it closes.
    if (m_started && !m_result.converted && m_result.error.isEmpty())
        m_process.cancel(); // finished() closes the dialog
    else
        QDialog::reject();
}

// QSaveFile writes to a temporary file, and only commit() puts it under its real name, so a
// failure leaves no half-written record. An empty summary writes 0 bytes and still counts as
// success.
bool writeConversionSummary(const QString& file, const QString& summary, QString* error) {
    QSaveFile text(file);
    if (text.open(QIODevice::WriteOnly) &&
        text.write(toGbk(QString(summary).replace(u'\n', QStringLiteral("\r\n")))) >= 0 &&
        text.commit())
        return true;
    *error = QStringLiteral("无法保存转换记录 %1：%2").arg(file, text.errorString());
    return false;
}

// The steps run from harmless to final: folder, copy, record, replacement. An error in any of them
// returns with the database file still the older one, and the paths already filled in tell what
// was kept.
ReplacedDatabase replaceWithConverted(const QString& databaseFile, const QString& converted,
                                      const QString& backupFolder, const QDateTime& now,
                                      const QString& summary) {
    ReplacedDatabase replaced;
    if (!QDir().mkpath(backupFolder)) {
        replaced.error = QStringLiteral("无法建立备份文件夹 %1").arg(backupFolder);
        return replaced;
    }
    const QDir folder(backupFolder);
    const QString original = folder.filePath(keptName(now, QStringLiteral(".mdb")));
    QSaveFile copy(original);
    if (!writeFileCopy(databaseFile, copy, &replaced.error))
        return replaced;
    if (!copy.commit()) {
        replaced.error =
            QStringLiteral("无法保存原文件的副本 %1：%2").arg(original, copy.errorString());
        return replaced;
    }
    replaced.keptOriginal = original;

    const QString summaryFile = folder.filePath(keptName(now, QStringLiteral("-转换记录.txt")));
    if (!writeConversionSummary(summaryFile, summary, &replaced.error))
        return replaced;
    replaced.keptSummary = summaryFile;

    std::error_code failure;
    // This rename replaces an existing file, which QFile::rename() refuses to do, so the older
    // file need not be deleted first and there is no moment without a database.
    std::filesystem::rename(QFile::encodeName(converted).toStdString(),
                            QFile::encodeName(databaseFile).toStdString(), failure);
    if (failure)
        replaced.error = QStringLiteral("无法用转换后的数据库替换 %1：%2")
                             .arg(databaseFile, QString::fromLocal8Bit(failure.message()));
    return replaced;
}

// Returns true only when the new database is in place. Declining the question gives false without
// a further message, while a failure gives false after a warning.
bool convertOlderDatabase(DataModule& dm, Services& services, const QString& program) {
    const QString file = dm.databaseFileName();
    const QString shown = QDir::toNativeSeparators(file);
    if (!services.messages.askYesNo(
            nullptr,
            QStringLiteral(
                "用户您好：\r\r数据库文件“%1”是旧版程序的数据库（Jet 4.0 格式）。"
                "\r本程序需要先把它转换为新的格式才能使用，原文件会原样保存在备份文件夹中。"
                "\r\r现在转换吗？")
                .arg(shown),
            kCaption))
        return false;
    // a failure leaves the older file as it was
    const auto failed = [&](const QString& why) {
        services.messages.warning(
            nullptr,
            QStringLiteral("旧版数据库转换失败：%1\r\r原文件“%2”没有改动。").arg(why, shown),
            kCaption);
        return false;
    };
    // The new file is made beside the old one, so the later rename stays within one file system.
    const QString converted = file + QStringLiteral(".converted");
    ConversionDialog dialog(program, file, converted);
    services.modals.exec(dialog);
    const ConversionResult& result = dialog.result();
    if (!result.converted)
        return failed(result.error.isEmpty() ? QStringLiteral("转换没有完成") : result.error);
    const ReplacedDatabase replaced =
        replaceWithConverted(file, converted, dm.programFolder().file(QStringLiteral("bak")),
                             services.time.now(), result.summary);
    if (!replaced.error.isEmpty()) {
        // After a failed replacement the converted file is still there and is removed here; after
        // a failed conversion finish() has already done it.
        QFile::remove(converted);
        return failed(replaced.error);
    }
    services.messages.info(
        nullptr,
        QStringLiteral("旧版数据库已转换完成。\r原文件保存在 %1，\r转换记录保存在 %2。"
                       "\r\r%3")
            .arg(QDir::toNativeSeparators(replaced.keptOriginal),
                 QDir::toNativeSeparators(replaced.keptSummary), result.summary),
        kCaption);
    return true;
}

} // namespace zlv
