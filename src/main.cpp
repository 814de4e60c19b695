#include "app/services.h"
#include "app/startup.h"
#include "app/taboutbox.h"
#include "store/database.h"
#include "store/programfolder.h"
#include "store/tdm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTextStream>

#include <cstdio>

namespace {

// zlv --create-database FILE --user NAME: a new database for scripted set-ups; the first
// administrator's password is read from standard input.
int createDatabase(const QString& file, const QString& loginName)
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    const QString error = zlv::Database::create(file, loginName, password);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvo之幼教管理系统V2.2 Plus"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Program folder to use instead of the executable's."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption create(QStringLiteral("create-database"),
                                    QStringLiteral("Create a new database file and exit."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Login name of the first administrator."),
                                  QStringLiteral("NAME"), QStringLiteral("admin"));
    parser.addOptions({home, create, user});
    parser.process(app);
    if (parser.isSet(create))
        return createDatabase(parser.value(create), parser.value(user));

    const zlv::ProgramFolder folder = parser.isSet(home)
        ? zlv::ProgramFolder(parser.value(home))
        : zlv::ProgramFolder(QApplication::applicationDirPath());

    QPointer<zlv::TAboutBox> startupImage = new zlv::TAboutBox;
    startupImage->show();
    startupImage->repaint();
    QApplication::processEvents();

    zlv::WidgetMessageService messages;
    zlv::WidgetFileDialogService files;
    zlv::DialogModalRunner modals;
    zlv::TimeSource time;
    zlv::Services services{messages, files, modals, time};

    zlv::Tdm dm(folder);
    const bool ready = zlv::startDataModule(dm, services);

    delete startupImage;
    return ready ? 0 : 1;
}
