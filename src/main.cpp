#include "app/appcontext.h"
#include "app/commandtable.h"
#include "app/icons.h"
#include "app/services.h"
#include "commands.h"
#include "jet/jetconversion.h"
#include "shell/chineselocale.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/qttranslations.h"
#include "shell/singleinstance.h"
#include "shell/startup.h"
#include "shell/startupimage.h"
#include "store/changelog.h"
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/programfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

namespace {

// zlv --create-database FILE --user NAME: a new database for scripted set-ups (FILE may be an
// empty server database's connection string); the first administrator's password is read from
// standard input.
int createDatabase(const QString& file, const QString& loginName) {
    QTextStream in(stdin);
    const QString password = in.readLine();
    const std::optional<zlv::DatabaseTarget> target = zlv::targetFromArgument(file);
    if (!target) {
        std::fprintf(stderr, "unusable connection string: %s\n", qPrintable(file));
        return 2;
    }
    const QString error = zlv::Database::create(*target, loginName, password);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// An office's older database file into a new one: the summary (row counts, what was not
// copied, repeated numbers) on standard output; with `reportProgress`, progress lines on
// standard error for the program that started the conversion.
int convertJetDatabase(const QString& from, const zlv::DatabaseTarget& target,
                       bool reportProgress) {
    zlv::CopyProgress progress;
    if (reportProgress)
        progress = [](qint64 copied, qint64 inAll) {
            const QByteArray line = zlv::progressLine(copied, inAll);
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
        };
    const zlv::JetConversion conversion = zlv::convertJetDatabase(from, target, progress);
    if (!conversion.converted()) {
        std::fprintf(stderr, "%s\n", qPrintable(conversion.copy.error));
        return 1;
    }
    std::fputs(qPrintable(conversion.summary(from)), stdout);
    return 0;
}

// zlv --copy-database FROM TO: every table and row of one database into a new one (a file name
// or a server's connection string each), the row counts of every table printed at the end. An
// office's older database file is converted on the way.
int copyDatabase(const QString& from, const QStringList& rest, bool reportProgress) {
    const std::optional<zlv::DatabaseTarget> source = zlv::targetFromArgument(from);
    const std::optional<zlv::DatabaseTarget> target =
        rest.size() == 1 ? zlv::targetFromArgument(rest.first()) : std::nullopt;
    if (!source || !target) {
        std::fprintf(stderr, "usage: zlv --copy-database FROM TO (a database file or a "
                             "connection string \"host=... port=... dbname=... user=...\")\n");
        return 2;
    }
    if (!source->isServer() && zlv::isJetDatabaseFile(source->fileName))
        return convertJetDatabase(source->fileName, *target, reportProgress);
    const zlv::CopyOutcome outcome = zlv::copyDatabase(*source, *target);
    if (!outcome.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.error));
        return 1;
    }
    for (const zlv::TableCount& count : outcome.counts)
        std::printf("%s\t%lld\n", qPrintable(count.table), static_cast<long long>(count.rows));
    return 0;
}

// The options both ways of running share: a GUI start and the headless ones. Each is described
// in Chinese and English, as `zlv --help` lists them.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                            QStringLiteral("显示本帮助并退出。\nShow this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("显示版本号并退出。\nShow the version and exit.")};
    QCommandLineOption home{
        QStringLiteral("home"),
        QStringLiteral("使用另一个程序文件夹（设置、数据和备份所在处），而不是程序"
                       "所在的文件夹。\nProgram folder to use instead of the "
                       "executable's."),
        QStringLiteral("DIR")};
    QCommandLineOption create{
        QStringLiteral("create-database"),
        QStringLiteral("新建数据库文件（或空的服务器数据库）后退出；管理员密码从标准输入读取。\n"
                       "Create a new database file (or fill an empty server database) and exit; "
                       "the administrator's password is read from standard input."),
        QStringLiteral("FILE")};
    QCommandLineOption user{QStringLiteral("user"),
                            QStringLiteral("与 --create-database 一起：第一个管理员的登录名。\n"
                                           "With --create-database: login name of the first "
                                           "administrator."),
                            QStringLiteral("NAME"), QStringLiteral("admin")};
    QCommandLineOption copy{
        QStringLiteral("copy-database"),
        QStringLiteral("把数据库 FROM 的所有表复制到新的或空的数据库 TO（文件或 \"host=... "
                       "dbname=...\"）后退出；旧版数据库文件同时被转换。\nCopy every table into "
                       "the new or empty database TO (a file or \"host=... dbname=...\") and exit; "
                       "an older program's database file is converted on the way."),
        QStringLiteral("FROM")};
    QCommandLineOption progress{QStringLiteral("progress"),
                                QStringLiteral("与 --copy-database 一起：在标准错误上报告进度。\n"
                                               "With --copy-database: report progress on standard "
                                               "error.")};

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(
            QStringLiteral("Zelvo幼教管理系统 %1 / Zelvo kindergarten administration %1")
                .arg(QStringLiteral(ZLV_VERSION)));
        parser.addOptions({help, version, home, create, user, copy, progress});
        parser.addPositionalArgument(QStringLiteral("TO"),
                                     QStringLiteral("与 --copy-database 一起：目标数据库。\n"
                                                    "With --copy-database: the target database."),
                                     QStringLiteral("[TO]"));
    }
};

// Whatever runs without the windows: telling the options or the version, creating or copying a
// database. These need no display.
bool runsHeadless(int argc, char* argv[]) {
    static const QList<QByteArray> headless{
        "--create-database", "--copy-database", "--version", "-v", "--help", "-h", "-?"};
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = QByteArray(argv[i]).split('=').first();
        if (headless.contains(argument))
            return true;
    }
    return false;
}

// An installed program keeps the user's settings, data and backups in the user's data folder.
zlv::ProgramFolder defaultProgramFolder() {
    return zlv::ProgramFolder::forExecutableIn(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/zlv"));
}

} // namespace

int main(int argc, char* argv[]) {
    const Options options;
    QCoreApplication::setApplicationVersion(QStringLiteral(ZLV_VERSION));
    if (runsHeadless(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        options.addTo(parser);
        parser.process(app);
        if (parser.isSet(options.help))
            parser.showHelp(); // ends the program
        if (parser.isSet(options.version))
            parser.showVersion();
        if (parser.isSet(options.copy))
            return copyDatabase(parser.value(options.copy), parser.positionalArguments(),
                                parser.isSet(options.progress));
        return createDatabase(parser.value(options.create), parser.value(options.user));
    }

    zlv::ChineseLocale chinese;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvo之幼教管理系统V2.2 Plus"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(zlv::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("zlv"));
    chinese.settle(app, zlv::qtTranslationFolders(QCoreApplication::applicationDirPath()));

    QCommandLineParser parser;
    options.addTo(parser);
    parser.process(app);
    const QCommandLineOption& home = options.home;

    const zlv::ProgramFolder folder =
        parser.isSet(home) ? zlv::ProgramFolder(parser.value(home)) : defaultProgramFolder();

    QPointer<zlv::StartupImage> startupImage = new zlv::StartupImage;
    startupImage->show();
    startupImage->repaint();
    QApplication::processEvents();

    zlv::WidgetMessageService messages;
    zlv::WidgetFileDialogService files;
    zlv::DialogModalRunner modals;
    zlv::TimeSource time;
    zlv::SystemDesktopService desktop;
    zlv::Services services{messages, files, modals, time, desktop};

    zlv::DataModule dm(folder);
    dm.database().changeLog().setClock([&time] { return time.now(); });
    if (!zlv::settingsUsable(dm, services)) {
        delete startupImage;
        return 1;
    }
    // without a database (missing, damaged, foreign, or a default one the user declined to
    // create) the user has been told why; the program ends with a failure status
    if (!zlv::startDataModule(dm, services, QCoreApplication::applicationFilePath())) {
        delete startupImage;
        return 1;
    }

    zlv::Session session;
    zlv::AppContext context{dm, services, session};
    // the system releases the lock when the process ends, even after a crash
    const zlv::SingleInstance instance(QStringLiteral("Zelvo之幼教管理系统"));
    if (!instance.isFirst()) {
        messages.info(nullptr, QStringLiteral("对不起，程序已经运行！不能重复运行。  "),
                      QStringLiteral("提示信息"));
        delete startupImage;
        return 0;
    }
    zlv::attachRules(dm, messages);
    zlv::CommandTable commands;
    zlv::registerCommands(commands, context);
    zlv::MainWindow mainWindow(context, commands);
    if (!mainWindow.isReady()) {
        delete startupImage;
        return 1;
    }

    int result = 0;
    {
        zlv::LoginDialog login(context);
        QObject::connect(&login, &zlv::LoginDialog::hideStartupImage, &login, [&startupImage] {
            if (startupImage)
                startupImage->hide();
        });
        QObject::connect(&login, &zlv::LoginDialog::showMainWindow, &mainWindow,
                         &QWidget::showMaximized);
        if (login.isReady() && modals.exec(login) == QDialog::Accepted)
            result = QApplication::exec();
    }
    delete startupImage;
    return result;
}
