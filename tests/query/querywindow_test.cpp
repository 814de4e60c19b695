/*
 * Drives the query window through its widgets on both engines: a test opens the window, fills
 * boxes on the student, staff or fee page, searches, and then looks at the shared datasets, the
 * grid and the result line. The record windows use the same student and staff datasets, so several
 * checks concern where the cursor stands and which datasets are open. Modal dialogs are played by
 * scripts queued in fake.modals before the action that opens them, and fake.messages collects the
 * message boxes.
 */
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "query/querycommands.h"
#include "query/querypage.h"
#include "query/querywindow.h"
#include "queryfixture.h"
#include "students/studentscommands.h"
#include "students/studentwindow.h"
#include "support/typing.h"
#include "widgets/datagrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace zlv;
using namespace zlv::test;

namespace {

class QueryWindowTest : public QueryFixtureOnEngines {
protected:
    void SetUp() override {
        QueryFixtureOnEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session.isAdmin = true;
        for (const char* list : {"dz", "jg", "yx"})
            home.writeFile(QStringLiteral("text/%1.txt").arg(QLatin1String(list)),
                           "\xb1\xb1\xbe\xa9\r\n");
        // A fixed clock makes the date fields predictable: they start on 6 May 2024.
        fake.time.fixedNow = QDateTime(QDate(2024, 5, 6), QTime(9, 0));
    }

    // Opening the window closes the student, staff and fee datasets, so a test has to search after
    // this call, not before. The default openers serve the tests that open no record.
    std::unique_ptr<QueryWindow> openWindow(RecordWindowOpeners openers = {}) {
        auto w = std::make_unique<QueryWindow>(context, std::move(openers));
        w->show();
        return w;
    }
    static void showPage(QueryWindow& w, QueryPage* page) { w.pages->setCurrentWidget(page); }
    // Emits the grid's signal with its current index instead of sending mouse events, so the
    // wanted row must be made current first. With no current row Qt hands over an invalid index.
    static void doubleClickCurrentRow(QueryPage& page) {
        const QModelIndex at = page.grid()->currentIndex();
        Q_EMIT page.grid()->doubleClicked(at);
    }
    static QString currentKey(const Dataset& ds, const char* field) {
        return ds.value(QString::fromUtf8(field)).toString();
    }

    // Must stay declared before context, whose initializer uses it: members are built in the order
    // of declaration.
    Session session;
    AppContext context{dm, fake.services(), session};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, QueryWindowTest, bothEngines(), engineName);

TEST_P(QueryWindowTest, OpensWithEmptyGridsAndPagesReadyForCriteria) {
    // Makes sure the datasets are open beforehand, so that finding them closed below is the
    // window's doing.
    for (Dataset* ds : {dm.students.records, dm.staff.records, dm.students.feeList})
        ASSERT_TRUE(ds->isActive());
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("信息综合查询中心"));
    for (Dataset* ds : {dm.students.records, dm.staff.records, dm.students.feeList})
        EXPECT_FALSE(ds->isActive()) << ds->name().toStdString();
    QStringList titles;
    for (int i = 0; i < w->pages->count(); ++i)
        titles << w->pages->tabText(i);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("学生信息查询"), QStringLiteral("教师信息查询"),
                                   QStringLiteral("学生缴费信息查询")}));
    for (QueryPage* page : {w->studentPage, w->staffPage, w->feePage}) {
        showPage(*w, page);
        EXPECT_EQ(page->fromDate()->date(), QDate(2024, 5, 6));
        EXPECT_FALSE(page->fromTicked()->isChecked());
        EXPECT_FALSE(page->toTicked()->isChecked());
        EXPECT_FALSE(page->exactMatch()->isChecked());
        EXPECT_TRUE(page->button(QStringLiteral("查询"))->isDefault());
        EXPECT_EQ(page->button(QStringLiteral("打印")) != nullptr, page == w->feePage);
    }
    EXPECT_TRUE(w->studentPage->rangeChoice(0)->isChecked());
    EXPECT_EQ(w->studentPage->rangeChoice(0)->text(), QStringLiteral("出生日期"));
    EXPECT_EQ(w->feePage->rangeChoice(0), nullptr);
    EXPECT_EQ(w->studentPage->grid()->model()->headerData(0, Qt::Horizontal),
              QStringLiteral("学生编号"));
    EXPECT_EQ(w->studentPage->grid()->model()->headerData(2, Qt::Horizontal),
              QStringLiteral("性别"));
}

TEST_P(QueryWindowTest, SearchesFillTheSharedDatasetsAndSayWhatTheyFound) {
    auto w = openWindow();
    w->studentPage->setBoxText(QStringLiteral("学号    "), QStringLiteral("05"));
    w->studentPage->button(QStringLiteral("查询"))->click();
    EXPECT_EQ(dm.students.records->recordCount(), 3);
    EXPECT_EQ(w->studentPage->resultLine()->text(),
              QStringLiteral("用户您好：一共找到  3  条记录!  双击可以查看详细信息。"));
    // the student grid shows the highest number first, and that row is the current one; the
    // shared dataset keeps the statement's order, which the student window and its reports follow
    const QAbstractItemModel* shown = w->studentPage->grid()->model();
    // The order is descending by text, not by value: 105 starts with 1 and so precedes 0501,
    // although 501 is the larger number. The row on top is therefore the second record of the
    // dataset, and the dataset's cursor has to move there from 05.
    EXPECT_EQ(
        (QStringList{shown->index(0, 0).data().toString(), shown->index(1, 0).data().toString(),
                     shown->index(2, 0).data().toString()}),
        (QStringList{QStringLiteral("105"), QStringLiteral("0501"), QStringLiteral("05")}));
    QStringList statementOrder;
    for (int row = 0; row < dm.students.records->recordCount(); ++row)
        statementOrder << dm.students.records->valueAt(row, QStringLiteral("stuid")).toString();
    EXPECT_EQ(statementOrder,
              (QStringList{QStringLiteral("05"), QStringLiteral("105"), QStringLiteral("0501")}));
    EXPECT_EQ(currentKey(*dm.students.records, "stuid"), QStringLiteral("105"));
    EXPECT_EQ(w->studentPage->grid()->currentIndex().row(), 0);

    showPage(*w, w->feePage);
    w->feePage->setBoxText(QStringLiteral("收费人      "), QStringLiteral("2"));
    w->feePage->search();
    EXPECT_EQ(column(*dm.students.feeList, QStringLiteral("remark")),
              QStringList{QStringLiteral("F2")});
    EXPECT_EQ(w->feePage->resultLine()->text(), QStringLiteral("用户您好：一共找到  1  条记录!  "));

    showPage(*w, w->staffPage);
    w->staffPage->setBoxText(QStringLiteral("姓名    "), QStringLiteral("无此人"));
    w->staffPage->search();
    // Finding nothing is a normal outcome: the dataset stays open but empty, the page says so in
    // its result line and no message box appears.
    EXPECT_TRUE(dm.staff.records->isActive());
    EXPECT_TRUE(dm.staff.records->isEmpty());
    EXPECT_EQ(w->staffPage->resultLine()->text(),
              QStringLiteral("对不起，没有找到符合条件的记录，请检查一下查询条件是否有误！"));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_P(QueryWindowTest, ACriterionBeyondTheSearchLimitIsRefusedWhereItIsTyped) {
    auto w = openWindow();
    w->studentPage->setBoxText(QStringLiteral("学号    "), QStringLiteral("05"));
    w->studentPage->search();
    ASSERT_EQ(dm.students.records->recordCount(), 3);
    // a text box, a box of fixed choices and a phrase-list box
    for (const char* label : {"学号    ", "性别    ", "家庭地址       "}) {
        // A combo box is typed into through its inner line edit, so that one takes the paste.
        QWidget* box = w->studentPage->box(QString::fromUtf8(label));
        if (auto* list = qobject_cast<QComboBox*>(box))
            box = list->lineEdit();
        const QString before = qobject_cast<QLineEdit*>(box)->text();
        // Drops the notice left by the preceding box, so that each box has to raise its own.
        forgetNotice();
        // One character over the limit of 200. The whole paste is refused, not cut to fit: the
        // first box still holds 05, and the search after the loop finds the same three students.
        pasteInto(box, QString(201, u'字'));
        EXPECT_EQ(qobject_cast<QLineEdit*>(box)->text(), before) << label;
        EXPECT_EQ(noticeShown(), QStringLiteral("查询内容太长，最多 200 个字")) << label;
    }
    w->studentPage->search();
    EXPECT_EQ(dm.students.records->recordCount(), 3);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_P(QueryWindowTest, APageKeepsWhatTheUserSetWhenAnotherPageWasShown) {
    auto w = openWindow();
    QueryPage& students = *w->studentPage;
    students.rangeChoice(1)->setChecked(true); // "入园时间"
    students.fromTicked()->setChecked(true);
    students.fromDate()->setDate(QDate(2023, 9, 1));
    students.toTicked()->setChecked(true);
    students.toDate()->setDate(QDate(2023, 9, 30));
    students.exactMatch()->setChecked(true);
    showPage(*w, w->feePage);
    w->feePage->fromTicked()->setChecked(true);
    w->feePage->fromDate()->setDate(QDate(2024, 3, 10));
    showPage(*w, w->staffPage);
    EXPECT_EQ(w->staffPage->fromDate()->date(), QDate(2024, 5, 6)); // as the window opened
    EXPECT_TRUE(w->staffPage->rangeChoice(0)->isChecked());
    // Moves the clock to the next day to catch a page that resets its dates to today when shown
    // again: the fee page's end date below must still be 6 May.
    fake.time.fixedNow = QDateTime(QDate(2024, 5, 7), QTime(0, 0, 5)); // midnight has passed
    showPage(*w, w->studentPage);
    EXPECT_TRUE(students.rangeChoice(1)->isChecked());
    EXPECT_TRUE(students.fromTicked()->isChecked());
    EXPECT_EQ(students.fromDate()->date(), QDate(2023, 9, 1));
    EXPECT_TRUE(students.toTicked()->isChecked());
    EXPECT_EQ(students.toDate()->date(), QDate(2023, 9, 30));
    EXPECT_TRUE(students.exactMatch()->isChecked());
    EXPECT_TRUE(students.button(QStringLiteral("查询"))->isDefault()); // Enter searches here
    showPage(*w, w->feePage);
    EXPECT_TRUE(w->feePage->fromTicked()->isChecked());
    EXPECT_EQ(w->feePage->fromDate()->date(), QDate(2024, 3, 10));
    EXPECT_EQ(w->feePage->toDate()->date(), QDate(2024, 5, 6));
    // the search uses what was kept: students who came in September 2023
    showPage(*w, w->studentPage);
    students.exactMatch()->setChecked(false);
    // Entry dates from 1 to 30 September 2023 fit 05 and 105; 0501 came in February 2024 and 9 a
    // year earlier.
    students.search();
    EXPECT_EQ(column(*dm.students.records, QStringLiteral("stuid")),
              (QStringList{QStringLiteral("05"), QStringLiteral("105")}));
}

TEST_P(QueryWindowTest, AFailingSearchShowsTheErrorAndLeavesTheDatasetClosed) {
    auto w = openWindow();
    showPage(*w, w->feePage);
    // A search that works comes first, so that the result line has a text to keep and the dataset
    // is open when the failure comes.
    w->feePage->search();
    const QString before = w->feePage->resultLine()->text();
    ASSERT_TRUE(dm.database().exec(QStringLiteral("alter table charge rename to charge_old")).ok);
    w->feePage->search();
    EXPECT_FALSE(dm.students.feeList->isActive());
    EXPECT_EQ(w->feePage->resultLine()->text(), before);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].icon, QMessageBox::Critical);
}

TEST_P(QueryWindowTest, ClearingEmptiesEveryPageButClosesOnlyItsOwnResult) {
    auto w = openWindow();
    w->studentPage->setBoxText(QStringLiteral("姓名    "), QStringLiteral("小"));
    w->studentPage->setBoxText(QStringLiteral("性别    "), QStringLiteral("女"));
    w->studentPage->fromTicked()->setChecked(true);
    // Finds 105 alone, the one girl whose name contains the typed character; this result must
    // survive the clearing on the staff page.
    w->studentPage->search();
    showPage(*w, w->feePage);
    w->feePage->setBoxText(QStringLiteral("交费人      "), QStringLiteral("母亲"));
    // This is box 5 of the fee page, an Amount box, which clearing from another page leaves alone.
    w->feePage->setBoxText(QStringLiteral("学费"), QStringLiteral("1000"));
    w->feePage->toTicked()->setChecked(true);
    showPage(*w, w->staffPage);
    w->staffPage->setBoxText(QStringLiteral("学历        "), QStringLiteral("本科"));
    w->staffPage->search();
    w->staffPage->fromTicked()->setChecked(true);

    w->staffPage->button(QStringLiteral("清空"))->click();
    for (QueryPage* page : {w->studentPage, w->staffPage, w->feePage}) {
        for (int i = 0; i < page->setup().boxes.size(); ++i) {
            if (page->setup().boxes.at(i).kind != BoxKind::Amount) {
                EXPECT_TRUE(page->boxText(i).isEmpty()) << i;
            }
        }
        EXPECT_FALSE(page->fromTicked()->isChecked());
        EXPECT_FALSE(page->toTicked()->isChecked());
    }
    EXPECT_FALSE(dm.staff.records->isActive());
    EXPECT_TRUE(w->staffPage->resultLine()->text().isEmpty());
    // the other pages keep their results, and the amounts stay for the fee page's own "清空"
    EXPECT_TRUE(dm.students.records->isActive());
    EXPECT_FALSE(w->studentPage->resultLine()->text().isEmpty());
    EXPECT_EQ(w->feePage->boxText(5), QStringLiteral("1000"));

    showPage(*w, w->feePage);
    w->feePage->button(QStringLiteral("清空"))->click();
    EXPECT_TRUE(w->feePage->boxText(5).isEmpty());
}

TEST_P(QueryWindowTest, ADoubleClickOpensTheStudentOnThePickedRowAndComesBackToIt) {
    // Declared before the window so that it is destroyed after it, as the window's openers are
    // built from this table.
    CommandTable commands;
    registerStudentsCommands(commands, context);
    auto w = openWindow(recordWindowOpeners(commands));
    w->studentPage->setBoxText(QStringLiteral("学号    "), QStringLiteral("05"));
    w->studentPage->search();
    // Moves the dataset's cursor, not the grid's. The double click takes the grid's current index,
    // so the grid has to follow the dataset for 0501 to be opened.
    ASSERT_TRUE(dm.students.records->locate(QStringLiteral("stuid"), QStringLiteral("0501")));

    QString shown;
    bool recordsView = false;
    // Runs in place of the modal loop when the double click opens the dialog, so it must be queued
    // before that. Its return value stands for the dialog's result.
    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        auto& students = dynamic_cast<StudentWindow&>(dialog);
        dialog.show(); // as exec would
        recordsView = students.view() == StudentWindowView::Records;
        shown = currentKey(*dm.students.records, "stuid");
        dm.students.records->first(); // the user browses elsewhere
        return int(QDialog::Rejected);
    });
    doubleClickCurrentRow(*w->studentPage);
    EXPECT_EQ(fake.modals.titles, QStringList{QStringLiteral("学生信息管理中心")});
    EXPECT_TRUE(recordsView);
    EXPECT_EQ(shown, QStringLiteral("0501"));
    // The script left the cursor on the first record, 05; by now it is back on the picked row.
    EXPECT_EQ(currentKey(*dm.students.records, "stuid"), QStringLiteral("0501"));
    const DataGrid* grid = w->studentPage->grid();
    // Grid and dataset order their rows differently: 0501 is second in the grid but third in the
    // statement, so datasetRow has to translate.
    EXPECT_EQ(grid->datasetRow(grid->currentIndex().row()), dm.students.records->recNo());
    // the student window shows the query's selection
    EXPECT_EQ(dm.students.records->recordCount(), 3);

    // an empty result opens nothing
    w->studentPage->setBoxText(QStringLiteral("学号    "), QStringLiteral("无"));
    w->studentPage->search();
    doubleClickCurrentRow(*w->studentPage);
    EXPECT_EQ(fake.modals.titles.size(), 1);
}

TEST_P(QueryWindowTest, TheStaffWindowIsOpenedThroughItsCommandOnThePickedRow) {
    CommandTable commands;
    registerQueryCommands(commands, context);
    std::optional<qint64> picked;
    QString current;
    // Takes the place of the real staff window: it notes the row and the current record and then
    // moves the cursor away, as browsing would.
    commands.addOnRow(cmd::staff, [&](QWidget*, qint64 row) {
        picked = row;
        current = currentKey(*dm.staff.records, "teachid");
        dm.staff.records->first();
    });
    // The query window runs inside commands.run below, so the searching and clicking have to
    // happen in this script, queued before that call.
    fake.modals.scripts.enqueue([&](QDialog& dialog) {
        auto& w = dynamic_cast<QueryWindow&>(dialog);
        dialog.show();
        showPage(w, w.staffPage);
        w.staffPage->search();
        // EXPECT is used here because a failing ASSERT returns without a value, which a lambda
        // returning int does not allow.
        EXPECT_TRUE(dm.staff.records->locate(QStringLiteral("teachid"), QStringLiteral("T2")));
        // Taken before the click, since the command moves the cursor; the row it is given must
        // equal this bookmark.
        const qint64 row = dm.staff.records->bookmark();
        doubleClickCurrentRow(*w.staffPage);
        EXPECT_EQ(picked, row);
        EXPECT_EQ(current, QStringLiteral("T2"));
        EXPECT_EQ(currentKey(*dm.staff.records, "teachid"), QStringLiteral("T2"));
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(commands.run(cmd::query, nullptr));
    EXPECT_EQ(fake.modals.titles, QStringList{QStringLiteral("信息综合查询中心")});
}

TEST_P(QueryWindowTest, ClosingKeepsTheSelectionsForTheRecordWindows) {
    auto w = openWindow();
    w->studentPage->setBoxText(QStringLiteral("性别    "), QStringLiteral("女"));
    w->studentPage->search();
    w->staffPage->setBoxText(QStringLiteral("性别    "), QStringLiteral("男"));
    w->staffPage->search();
    w->feePage->search();
    // Destroying the window closes the student and staff datasets but leaves the fee list open.
    w.reset();
    EXPECT_FALSE(dm.students.records->isActive());
    EXPECT_FALSE(dm.staff.records->isActive());
    EXPECT_TRUE(dm.students.feeList->isActive());
    for (Dataset* ds : {dm.students.records, dm.staff.records}) {
        // Statement and values remain on the closed dataset, so a plain open runs the same
        // selection again: two girls out of four students and one man out of two staff.
        ASSERT_TRUE(ds->open());
        EXPECT_EQ(ds->recordCount(), ds == dm.students.records ? 2 : 1);
    }
}

TEST_P(QueryWindowTest, PrintShowsTheFeeListInThePreview) {
    auto w = openWindow();
    showPage(*w, w->feePage);
    // Fills the fee list before printing, since opening the window had closed it.
    w->feePage->search();
    w->feePage->button(QStringLiteral("打印"))->click();
    EXPECT_EQ(fake.modals.titles.size(), 1);
}
