/*
 * Drives the preview window for prepared reports without a user: answers for dialogs and file
 * choosers are queued in the fake services before the call that asks for them. The fixture
 * prepares a list of 100 students and shows a preview over it, and its tests compare the window's
 * state, the files written and the messages recorded with that report. The last test uses no
 * student fixture: it drops the table under a paged listing, on both engines, and expects the
 * failed read to end in a message instead of a preview.
 */
#include "reportfixture.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "students/studentlistreport.h"
#include "support/fakeservices.h"
#include "support/pagedlisting.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zlv;
using zlv::test::FakeServices;
using zlv::test::StudentReportTest;

namespace {

class PreviewTest : public StudentReportTest {
protected:
    // The base set-up comes first, because it opens the database and gives the dataset its
    // statement; addStudents then fills the table and opens the dataset that the report reads.
    void SetUp() override {
        StudentReportTest::SetUp();
        addStudents(100);
        report = prepareReport(studentListReport(), &students, QDate(2026, 12, 15));
        // The paging test goes to page index 2, so the list has to fill at least three pages; a
        // shorter one stops the set-up before a window is built.
        ASSERT_GE(report.pages.size(), 3);
        preview = std::make_unique<ReportPreview>(services, report);
        preview->resize(900, 700);
        preview->show();
    }

    FakeServices fake;
    // Initialised from `fake`, so it has to be declared after it. The preview is declared last and
    // therefore destroyed first, while the services it was given still exist.
    Services services = fake.services();
    PreparedReport report;
    std::unique_ptr<ReportPreview> preview;
};

} // namespace

TEST_F(PreviewTest, OpensMaximisedAndModalThroughTheRunner) {
    Qt::WindowStates states;
    // The script gets the dialog in place of the user. It copies the window state while the dialog
    // is at hand, and the value it returns is the dialog's result.
    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        states = dialog.windowState();
        return int(QDialog::Rejected);
    });
    showReportPreview(services, nullptr, report);
    EXPECT_TRUE(states & Qt::WindowMaximized);
    EXPECT_EQ(fake.modals.titles, QStringList({"报表预览"}));
}

TEST_F(PreviewTest, ZoomsAndPagesThroughTheReport) {
    EXPECT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::FitWidth);
    const qreal fitWidth = preview->zoom();
    preview->setZoomMode(ReportPreview::ZoomMode::WholePage);
    // In a window of 900 by 700 the height of a page is the tighter limit, so showing the whole
    // page needs a smaller zoom than filling the width.
    EXPECT_LT(preview->zoom(), fitWidth);
    preview->setZoom(1.0);
    preview->zoomIn();
    // The expected values fit a factor of 1.25 per step: 1.0 goes up to 1.25, then down to 1.0 and
    // down again to 0.8.
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.25);
    preview->zoomOut();
    preview->zoomOut();
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.8);

    EXPECT_EQ(preview->currentPage(), 0);
    preview->goToPage(2);
    EXPECT_EQ(preview->currentPage(), 2);
    // Page numbers count from 0 and are clamped, not refused: 99 ends on the last page and -1 on
    // the first.
    preview->goToPage(99);
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1);
    preview->goToPage(-1);
    EXPECT_EQ(preview->currentPage(), 0);
}

TEST_F(PreviewTest, FindHighlightsTheCellsAndMovesToTheirPage) {
    // The student with the highest number. The list is ordered by stuid, so this name is printed
    // on the last page and the search has to leave page 0 to reach it.
    const QString last = QStringLiteral("学生0100");
    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(last);
        return int(QDialog::Accepted);
    });
    preview->find();
    const int lastPage = preview->pageCount() - 1;
    EXPECT_EQ(preview->currentPage(), lastPage);
    // The highlights of a page are indexes into its items. There must be exactly one before the
    // next line dereferences the first and looks up its text.
    ASSERT_EQ(preview->highlighted(lastPage).size(), 1);
    EXPECT_EQ(report.pages[lastPage].items[*preview->highlighted(lastPage).begin()].text, last);
    EXPECT_TRUE(fake.messages.shown.isEmpty());

    // A text on every page: from the first page, "find next" walks on to the following ones.
    preview->goToPage(0);
    // The heading 学号 is repeated on every page, so the first match lies on the current page and
    // the view stays there; the next match is on page 1.
    ASSERT_TRUE(preview->findText(QStringLiteral("学号")));
    EXPECT_EQ(preview->currentPage(), 0);
    preview->findNext();
    EXPECT_EQ(preview->currentPage(), 1);

    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("没有的文字"));
        return int(QDialog::Accepted);
    });
    // A search without a match reports the text it looked for and clears the highlights of the
    // search before. The count of one also shows that the successful searches above gave no
    // message.
    preview->find();
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].text, QStringLiteral("用户您好：没有找到“没有的文字”。"));
    EXPECT_TRUE(preview->highlighted(lastPage).isEmpty());
}

TEST_F(PreviewTest, SavesLoadsAndWritesPdf) {
    QTemporaryDir dir;
    // The chosen name has no extension, and the file is expected as list.zrp: saving adds the
    // ending itself.
    fake.files.answers.enqueue(dir.filePath(QStringLiteral("list")));
    preview->saveReport();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("list.zrp"))));

    fake.files.answers.enqueue(dir.filePath(QStringLiteral("list.pdf")));
    preview->savePdf();
    QFile pdf(dir.filePath(QStringLiteral("list.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // A report with another title and a single empty page, so that the title and page count
    // checked after loading can only have come from the file.
    PreparedReport other;
    other.title = QStringLiteral("其他");
    other.pages << PreparedPage{};
    ReportPreview second(services, other);
    fake.files.answers.enqueue(dir.filePath(QStringLiteral("list.zrp")));
    second.loadReport();
    EXPECT_EQ(second.report().title, report.title);
    EXPECT_EQ(second.pageCount(), preview->pageCount());

    // A PDF is not a saved report. Loading it gives one message and leaves the report loaded
    // before in place, so the page count does not change.
    fake.files.answers.enqueue(dir.filePath(QStringLiteral("list.pdf")));
    second.loadReport();
    EXPECT_EQ(second.pageCount(), preview->pageCount());
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("提示信息"));

    // The empty path ends the save without a further message; the one counted below is still that
    // of the refused PDF.
    fake.files.answers.enqueue(QString()); // cancelled
    second.saveReport();
    EXPECT_EQ(fake.messages.shown.size(), 1);
}

TEST_F(PreviewTest, PrintsEveryPageThroughThePrintDialog) {
    preview->print(); // no script: the user cancels the dialog
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    // Points the dialog's printer at a PDF file before accepting, so the pages can be checked
    // without a device. The cast to a reference throws if the dialog is of another type, which
    // fails the test.
    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        auto& print = dynamic_cast<QPrintDialog&>(dialog);
        print.printer()->setOutputFormat(QPrinter::PdfFormat);
        print.printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    preview->print();
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The page tree of a PDF holds its number of pages as "/Count n", so this compares the printed
    // pages with those of the preview.
    EXPECT_TRUE(printed.readAll().contains("/Count " + QByteArray::number(preview->pageCount())));
    EXPECT_EQ(fake.modals.scripts.size(), 0);
}

TEST_F(PreviewTest, HelpShowsAMessageAndTheDefaultExitButtonCloses) {
    preview->showHelp();
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("帮助"));

    QPushButton* exit = nullptr;
    // The button is found by its caption; if none carries it, the pointer stays null and the
    // assertion below stops the test before the pointer is used.
    for (QPushButton* b : preview->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("退出"))
            exit = b;
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->isDefault());
    exit->click();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(preview->result(), QDialog::Rejected);
}

namespace {

// A class of its own gives the test a suite name, under which it is instantiated for both engines.
class ReportOfUnreadablePagesTest : public test::PagedListingTest {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ReportOfUnreadablePagesTest, test::bothEngines(),
                         test::engineName);

TEST_P(ReportOfUnreadablePagesTest, ShowsTheEnginesMessageInsteadOfAHalfReport) {
    ReportTemplate list;
    list.addBand(BandKind::MasterData, 20)
        .add(ReportItem::fieldCell(QRectF(0, 0, 200, 20), QStringLiteral("c")));
    FakeServices fake;
    Services services = fake.services();
    dropTable(); // the first page is kept: the preparing stops on a later one
    // The report is prepared as an argument, before the preview function starts. That function
    // gets no listing, so the failure has to reach it with the prepared report.
    showReportPreview(services, nullptr, prepareReport(list, &listing, QDate(2026, 12, 15)));

    ASSERT_FALSE(listing.readFailure().isEmpty());
    EXPECT_TRUE(fake.modals.titles.isEmpty());
    EXPECT_EQ(fake.messages.texts(), QStringList{listing.readFailure()});
    // value(0) gives a default entry for an empty list, so a missing message fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(fake.messages.shown.value(0).icon, QMessageBox::Critical);
}
