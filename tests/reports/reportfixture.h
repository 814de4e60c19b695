/*
 * Opens a database in a temporary home with a student dataset over it, and draws prepared reports
 * as PDF and PNG files while checking both. A test calls addStudents to insert its rows and open
 * the dataset, prepares a report from `students`, and may hand the result to renderForReview.
 * Until addStudents has run, the dataset has its statement but is not open.
 */
#pragma once

#include "reports/preparedreport.h"
#include "reports/reportpainter.h"
#include "store/database.h"
#include "store/dataset.h"
#include "support/temphome.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zlv::test {

// Rendering output for review: kept in ZLV_REPORT_PNG_DIR when it is set.
inline QString outputFolder(const QTemporaryDir& fallback) {
    // An unset and an empty variable are treated alike: the path of `fallback` is used, and that
    // object must then outlive the use of the path.
    const QString dir = qEnvironmentVariable("ZLV_REPORT_PNG_DIR");
    return dir.isEmpty() ? fallback.path() : dir;
}

// Writes the report as PDF and one PNG per page (the pictures in docs/reports come from here).
inline void renderForReview(const PreparedReport& report, const QString& name) {
    // Removes its folder and the files in it when the function ends, so pictures stay only if the
    // variable names another folder. A failed ASSERT here leaves just this function, and the
    // calling test runs on.
    QTemporaryDir temp;
    const QString dir = outputFolder(temp);
    const QString pdf = dir + u'/' + name + QStringLiteral(".pdf");
    ASSERT_TRUE(writePdf(report, pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count " + QByteArray::number(report.pages.size())));
    for (int page = 0; page < report.pages.size(); ++page) {
        // At scale 1.0 one unit of the page becomes one pixel, so the picture has the page's size
        // rounded to whole numbers.
        const QImage image = renderPage(report, page, 1.0);
        EXPECT_EQ(image.size(), report.pageSize.toSize());
        EXPECT_TRUE(image.save(dir + QStringLiteral("/%1-page%2.png").arg(name).arg(page + 1)));
    }
}

// A database with `count` students numbered S0001 upward and the student dataset over it.
class StudentReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(home.databaseFile()));
        students.setStatement(QStringLiteral("select * from student order by stuid"));
        students.setBaseTable(QStringLiteral("student"));
    }

    void addStudents(int count) {
        // One transaction around all the inserts saves a commit per row, which counts when a test
        // asks for ten thousand.
        TransactionScope transaction(db);
        for (int i = 1; i <= count; ++i) {
            // Padding to four digits makes the text order of stuid equal the number order up to
            // 9999. S10000 would sort between S1000 and S1001.
            const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            const SqlResult r = db.exec(
                QStringLiteral("insert into student (stuid, name, 性别, 所在班级, 父亲民族, "
                               "父亲姓名, 母亲姓名, 家庭电话, 家庭地址, per_card, per_id) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {u'S' + n, QStringLiteral("学生") + n,
                 i % 2 ? QStringLiteral("男") : QStringLiteral("女"), QStringLiteral("大一班"),
                 QStringLiteral("在读"), QStringLiteral("父") + n, QStringLiteral("母") + n,
                 QStringLiteral("6600") + n, QStringLiteral("幸福路%1号").arg(i), u'C' + n,
                 u'I' + n});
            ASSERT_TRUE(r.ok) << r.error.toStdString();
        }
        ASSERT_TRUE(transaction.commit());
        ASSERT_TRUE(students.open()) << students.lastError().toStdString();
    }

    // The order matters: the dataset refers to `db`, and the database file lies in `home`.
    // Destruction runs backwards, so the dataset goes first and the folder last.
    TempHome home;
    Database db;
    Dataset students{db, QStringLiteral("students.records")};
};

} // namespace zlv::test
