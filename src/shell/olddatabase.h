#pragma once

#include "app/services.h"

#include <QDialog>
#include <QProcess>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace zlv {

class DataModule;

// How converting an older database file ended.
struct ConversionResult {
    bool converted = false;
    QString error;   // why not, in Chinese
    QString summary; // tables, rows and what was not copied
};

// Converts an office's older database file (Jet 4.0) into a new database file in a child
// process: the program itself with --copy-database. A fault of the reading library in a damaged
// or hostile file then ends only the child, and a conversion that does not complete leaves no
// new file behind. The older file is only read.
class ConversionProcess : public QObject {
    Q_OBJECT
public:
    // `program` is this program's executable (the tests name the one they built).
    explicit ConversionProcess(QString program, QObject* parent = nullptr);
    ~ConversionProcess() override;

    // `target` must not exist; it exists afterwards only when the conversion succeeded.
    void start(const QString& olderFile, const QString& target);
    // Stops the child; finished() reports the conversion as cancelled.
    void cancel();

Q_SIGNALS:
    void progress(qint64 rowsCopied, qint64 rowsInAll);
    void finished(const zlv::ConversionResult& result);

private:
    void readProgress();
    void finish(int exitCode, QProcess::ExitStatus status);
    void removeTarget() const;

    QString m_program;
    QString m_target;
    QProcess m_child;
    QTimer m_silence; // a child that says nothing for this long is taken as hung
    QByteArray m_pending;
    QStringList m_messages; // lines of standard error that are not progress
    QString m_stopReason;
};

// The progress of a conversion, shown while it runs; accepted when the file was converted.
class ConversionDialog : public QDialog {
    Q_OBJECT
public:
    ConversionDialog(const QString& program, const QString& olderFile, const QString& target,
                     QWidget* parent = nullptr);

    const ConversionResult& result() const { return m_result; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // Esc and "取消" stop the conversion

private:
    ConversionProcess m_process;
    QString m_olderFile;
    QString m_target;
    QLabel* m_status;
    QProgressBar* m_bar;
    ConversionResult m_result;
    bool m_started = false;
};

// Writes a conversion's summary as a text file (GBK, Windows line ends, as the office's other
// text files). False with the reason in *error.
[[nodiscard]] bool writeConversionSummary(const QString& file, const QString& summary,
                                          QString* error);

// Where the older file and the summary were kept when the converted database took its place.
struct ReplacedDatabase {
    QString error; // empty when the converted database is in place
    QString keptOriginal;
    QString keptSummary;
};

// Puts the converted database in the place of the older file: first the older file, byte for
// byte, into `backupFolder` ("旧版数据库-<time>.mdb") with the summary beside it
// ("…-转换记录.txt", GBK), then the converted file renamed over the older one in one step.
// On failure the older file is where it was.
[[nodiscard]] ReplacedDatabase replaceWithConverted(const QString& databaseFile,
                                                    const QString& converted,
                                                    const QString& backupFolder,
                                                    const QDateTime& now, const QString& summary);

// At start-up, when the database file is an older one: offers the conversion, runs it with its
// progress, puts the result in place and shows the summary. False when the user declined or the
// conversion failed (the user has been told why); the older file is then untouched.
[[nodiscard]] bool convertOlderDatabase(DataModule& dm, Services& services, const QString& program);

} // namespace zlv
