// The student window over 10,000 students and 100,000 fees: opening, moving between records
// with the photo shown, a search keystroke and filterFeesToStudent.
#include "app/appcontext.h"
#include "fees/feerules.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "students/studentrules.h"
#include "students/studentwindow.h"
#include "support/controls.h" // the tests' way to a window's controls
#include "support/demodata.h"
#include "support/stopwatch.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <tuple>

using namespace zlv;
using namespace zlv::bench;

namespace {

// A photo as the window stores them: a passport-sized JPEG.
QByteArray samplePhoto() {
    // The doubled coordinates peak at 190 for red and 238 for green, and the remainder keeps blue
    // below 255, so each channel fits in a byte. The varied pixels give the JPEG encoder and
    // decoder something to work on, which a flat colour would not.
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

// Runs the measurements in a fixed order on one data module: opening windows, reopening datasets,
// sorting, moving, searching, filtering. Later steps work on the state that earlier ones leave,
// such as the list sorted by 性别, so reordering them changes what is measured.
int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, because that is when Qt picks its
    // platform plugin. With "offscreen" the windows are laid out and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // A folder given as the first argument keeps its database for the next run. The temporary
    // folder is deleted when main returns, so without an argument the data is generated anew.
    const QString home = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    for (const char* sub : {"data", "text", "bak"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    // Opened without QIODevice::Text, so the bytes, including the line ending, reach the disk
    // exactly as written. WriteOnly truncates, so a second run in the same folder replaces the
    // file instead of adding to it.
    QFile addresses(home + QStringLiteral("/text/dz.txt"));
    addresses.open(QIODevice::WriteOnly);
    addresses.write("\xb1\xb1\xbe\xa9\r\n");
    addresses.close();
    const QString file = home + QStringLiteral("/data/kindergarten.zvd");
    // Size is not checked for a file that is already there: one made with other numbers is used as
    // it stands, and the printed labels that mention 100,000 fees would no longer fit it.
    if (!QFile::exists(file)) {
        DemoSize size;
        size.students = 10000;
        size.fees = 100000;
        // The default is 1,000,000 swipes. None of the figures below reads them, so generation
        // skips them.
        size.swipes = 0;
        const QString error = createDemoDatabase(file, size);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // A separate connection that lives just for this block, so it is gone before the data
        // module connects to the same file.
        Database db;
        if (!db.open(file, QStringLiteral("photos")))
            return 1;
        // No where clause: every student gets the same picture, so each move between records has a
        // photo to decode.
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
    // The rules are attached once to the module, before any window opens; StudentRules::of(dm)
    // further down relies on this.
    StudentRules::attach(dm, messages);
    FeeRules::attach(dm, messages);

    const struct {
        const char* what;
        StudentWindowView view;
    } views[] = {{"open the student window, records view", StudentWindowView::Records},
                 {"open the student window, fees view", StudentWindowView::Fees},
                 {"open the student window, tracking view", StudentWindowView::Tracking}};
    for (const auto& view : views) {
        const Timing opening = bestTimingOf(5, [&] {
            // The window is a local of the timed work, so its destruction counts towards the
            // figure as well. bestTimingOf keeps the two minima apart, so wall and processor time
            // may come from different runs.
            StudentWindow window(context, view.view);
            window.show();
            QApplication::processEvents(); // laid out and painted
        });
        std::printf("%-52s %9.1f ms  (processor %.1f ms)\n", view.what, opening.wall,
                    opening.processor);
    }
    // the reads the opening made before, in this run: every student whole with the photos, all
    // fees and the card register ("student.*" is read as it stands)
    const double before = bestOf(3, [&] {
        // Fresh datasets in each run, destroyed at its end, so no run finds rows kept by the one
        // before.
        Dataset students(dm.database(), QStringLiteral("students"));
        students.setStatement(QStringLiteral("select student.* from student"));
        students.setBaseTable(QStringLiteral("student"));
        Dataset fees(dm.database(), QStringLiteral("fees"));
        fees.setTable(QStringLiteral("charge"));
        Dataset cards(dm.database(), QStringLiteral("cards"));
        cards.setStatement(QStringLiteral("select * from tmp"));
        cards.setBaseTable(QStringLiteral("tmp"));
        for (Dataset* ds : {&students, &fees, &cards})
            if (!ds->open())
                std::printf("  %s\n", qPrintable(ds->lastError()));
    });
    std::printf("%-52s %9.1f ms\n", "as before: every student, fee and register row read", before);
    // where the opening goes: the window's own steps, one at a time
    for (Dataset* ds : {dm.students.records, dm.students.cardRegister, dm.students.fees}) {
        // Works on the module's own datasets, not copies; each run ends with a reopen because the
        // measurements below go on using them.
        const double reopening = bestOf(3, [&] {
            ds->close();
            std::ignore = ds->open();
        });
        std::printf("  %-50s %9.1f ms  (%d rows)\n",
                    qPrintable(ds->name() + QStringLiteral(" reopened")), reopening,
                    ds->recordCount());
    }
    {
        // The timer is not restarted, so each reading is a running total and the printed steps are
        // differences. Readings of 40, 100 and 110 ms print as 40 / 60 / 10.
        QElapsedTimer step;
        step.start();
        auto window = std::make_unique<StudentWindow>(context, StudentWindowView::Records);
        const double built = double(step.nsecsElapsed()) / 1e6;
        window->show();
        QApplication::processEvents();
        const double shown = double(step.nsecsElapsed()) / 1e6;
        // Held by a pointer so that destruction can be triggered here, between two readings,
        // instead of at the end of the block.
        window.reset();
        const double closed = double(step.nsecsElapsed()) / 1e6;
        std::printf("  %-50s %9.1f / %.1f / %.1f ms\n", "built / shown / closed", built,
                    shown - built, closed - shown);
    }
    const double sorting = bestOf(3, [&] {
        dm.students.records->sortBy(dm.students.records->fieldIndex(QStringLiteral("性别")),
                                    Qt::DescendingOrder);
    });
    std::printf("  %-50s %9.1f ms\n", "sorting the student list", sorting);

    // This window stays open to the end of main; the moving, searching and filtering below are
    // measured with it listening.
    StudentWindow window(context, StudentWindowView::Records);
    window.show();
    QApplication::processEvents();
    const int moves = 1000;
    const double moving = bestOf(3, [&] {
        // Back to the first record, so that each of the three runs walks the same 1,000 students.
        // The time is then divided by the moves: 250 ms in total prints as 0.250 ms.
        dm.students.records->first();
        for (int i = 0; i < moves; ++i) {
            dm.students.records->next();
            QApplication::processEvents(); // painted: the photo is decoded
        }
    });
    std::printf("%-52s %9.3f ms\n", "move to the next student, painted with its photo",
                moving / moves);

    auto* searchField = test::control<QComboBox>(window, u"查询条件");
    searchField->setCurrentIndex(searchField->findText(QStringLiteral("按姓名")));
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // emitted by hand to let the window react to the new search field.
    Q_EMIT searchField->activated(searchField->currentIndex());
    auto* searchValue = test::control<QComboBox>(window, u"查询内容");
    // Counts across the runs so that the text alternates 王, 张, 王, 张, 王. Setting the same text
    // again would emit no change and so measure nothing.
    int keystroke = 0;
    const double searching = bestOf(5, [&] {
        // one typed character: the search runs on every change of the text
        searchValue->setEditText(keystroke++ % 2 ? QStringLiteral("张") : QStringLiteral("王"));
    });
    std::printf("%-52s %9.1f ms\n", "search keystroke (name contains one character)", searching);
    window.showAll();

    // The enum value is used directly as a tab index, so the order of StudentPage must match the
    // order of the tabs.
    window.findChild<QTabWidget*>()->setCurrentIndex(int(StudentPage::Fees));
    StudentRules& rules = StudentRules::of(dm);
    const int filters = 100;
    const double filtering = bestOf(3, [&] {
        dm.students.records->first();
        for (int i = 0; i < filters; ++i) {
            // Steps of 97 spread the visits over the list: with 10,000 students they are records
            // 0, 97, 194 up to 9603, with no repeats. The count is the divisor, so the list must
            // not be empty. The move itself is part of the timed work.
            dm.students.records->moveTo(i * 97 % dm.students.records->recordCount());
            rules.filterFeesToStudent();
        }
    });
    // In a freshly generated database the fees go round the students in turn, 100,000 over 10,000,
    // so the count to expect here is 10.
    std::printf("%-52s %9.3f ms  (%d fees of the last student)\n",
                "filterFeesToStudent over 100,000 fees (each)", filtering / filters,
                dm.students.fees->recordCount());
    return 0;
}
