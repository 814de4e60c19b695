// The student window over 10,000 students and 100,000 fees: opening, moving between records
// with the photo shown, a search keystroke and filterFeesToStudent.
#include "app/appcontext.h"
#include "fees/feerules.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "students/studentrules.h"
#include "students/studentwindow.h"
#include "support/demodata.h"
#include "support/stopwatch.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace zlv;
using namespace zlv::bench;

namespace {

// A photo as the window stores them: a passport-sized JPEG.
QByteArray samplePhoto() {
    QImage image(96, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return jpeg;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString home = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    for (const char* sub : {"data", "text", "bak"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    QFile addresses(home + QStringLiteral("/text/dz.txt"));
    addresses.open(QIODevice::WriteOnly);
    addresses.write("\xb1\xb1\xbe\xa9\r\n");
    addresses.close();
    const QString file = home + QStringLiteral("/data/kindergarten.zvd");
    if (!QFile::exists(file)) {
        DemoSize size;
        size.students = 10000;
        size.fees = 100000;
        size.swipes = 0;
        const QString error = createDemoDatabase(file, size);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        Database db;
        if (!db.open(file, QStringLiteral("photos")))
            return 1;
        db.exec(QStringLiteral("update student set pic = ?"), {samplePhoto()});
    }

    WidgetMessageService messages;
    WidgetFileDialogService files;
    DialogModalRunner modals;
    TimeSource time;
    SystemDesktopService desktop;
    Session session;
    session.isAdmin = true;
    DataModule dm{ProgramFolder(home)};
    if (!dm.connectDatabase() || !openDatasets(dm))
        return 1;
    AppContext context{dm, {messages, files, modals, time, desktop}, session};
    StudentRules::install(dm, messages);
    FeeRules::install(dm, messages);

    const double opening = bestOf(3, [&] {
        session.studentView.records = true;
        StudentWindow window(context);
        window.show();
        QApplication::processEvents();
    });
    std::printf("%-52s %9.1f ms\n", "open the student window (10,000 students)", opening);

    session.studentView.records = true;
    StudentWindow window(context);
    window.show();
    QApplication::processEvents();
    const int moves = 1000;
    const double moving = bestOf(3, [&] {
        dm.students.records->first();
        for (int i = 0; i < moves; ++i)
            dm.students.records->next();
    });
    std::printf("%-52s %9.3f ms\n", "move to the next student, photo shown (each)", moving / moves);

    window.searchFieldBox->setCurrentIndex(
        window.searchFieldBox->findText(QStringLiteral("按姓名")));
    Q_EMIT window.searchFieldBox->activated(window.searchFieldBox->currentIndex());
    int keystroke = 0;
    const double searching = bestOf(5, [&] {
        // one typed character: the search runs on every change of the text
        window.searchValueBox->setEditText(keystroke++ % 2 ? QStringLiteral("张")
                                                           : QStringLiteral("王"));
    });
    std::printf("%-52s %9.1f ms\n", "search keystroke (name contains one character)", searching);
    window.showAll();

    window.pages->setCurrentIndex(int(StudentPage::Fees));
    StudentRules* rules = StudentRules::of(dm);
    const int filters = 100;
    const double filtering = bestOf(3, [&] {
        dm.students.records->first();
        for (int i = 0; i < filters; ++i) {
            dm.students.records->moveTo(i * 97 % dm.students.records->recordCount());
            rules->filterFeesToStudent();
        }
    });
    std::printf("%-52s %9.3f ms  (%d fees of the last student)\n",
                "filterFeesToStudent over 100,000 fees (each)", filtering / filters,
                dm.students.fees->recordCount());
    return 0;
}
