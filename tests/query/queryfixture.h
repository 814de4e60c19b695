/*
 * Prepares the data that the query tests search: SetUp lets the student fixture go first and then
 * inserts students, staff and fees through the add helpers, which a test can also call for more
 * rows. The template parameter chooses the GoogleTest base, so the same data serves plain tests
 * and tests run per engine. The expected results depend on these exact rows, so a changed value
 * here changes what the searches find.
 */
#pragma once

#include "reports/reportfixture.h"
#include "students/studentfixture.h"

#include <QDate>

namespace zlv::test {

// Students, staff and fees to search, on top of the student fixture.
//  students: 05, 105, 0501 and 9 (the last without a sex);
//  staff: T1 and T2;
//  fees: F1 (05, total 1200), F2 (105, total 1250), F3 (0501, all amounts empty).
template <typename TestBase> class BasicQueryFixture : public BasicStudentFixture<TestBase> {
protected:
    void SetUp() override {
        BasicStudentFixture<TestBase>::SetUp();
        // A skip or fatal failure in the base returns from the base's SetUp alone, so it is
        // checked again before the database is used.
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        // 05, 105 and 0501 all contain 05 while 9 does not, which separates partial from exact
        // matches. Births on 1 and 31 March lie on the ends of a range, the one on 1 April just
        // outside it.
        addPerson("05", "王小明", "男", QDate(2020, 3, 1), QDate(2023, 9, 1), "大一班");
        addPerson("105", "李小红", "女", QDate(2020, 3, 31), QDate(2023, 9, 2), "大二班");
        addPerson("0501", "O'Neil 50%_\\ 𠀀", "女", QDate(2020, 4, 1), QDate(2024, 2, 1), "大一班");
        addPerson("9", "赵九", nullptr, QDate(2019, 12, 31), QDate(2022, 9, 1), "小班");
        addStaff("T1", "张老师", "女", QDate(1990, 5, 4), QDate(2015, 8, 1), "本科");
        addStaff("T2", "陈老师", "男", QDate(1985, 1, 2), QDate(2010, 8, 1), "大专");
        // Payments on 1, 15 and 31 March let a date range cut off either end.
        addFee("F1", "05", QDate(2024, 3, 1), "父亲", "1", {1000, 50, 200, 0, 50});
        addFee("F2", "105", QDate(2024, 3, 15), "母亲", "2", {1000, 50, 300, QVariant(), 100});
        addFee("F3", "0501", QDate(2024, 3, 31), "本人", "1",
               {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    }

    void addPerson(const char* stuid, const char* name, const char* sex, const QDate& birth,
                   const QDate& joined, const char* cls) {
        // Dates are stored as midnight of their day. per_card and per_id are made from the number,
        // as C05 and I05, so they differ between students.
        const SqlResult r = this->dm.database().exec(
            QStringLiteral("insert into student (stuid, name, 性别, birth, addtime, 所在班级, "
                           "per_card, per_id) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(stuid), QString::fromUtf8(name),
             sex ? QVariant(QString::fromUtf8(sex)) : QVariant(), QDateTime(birth, QTime(0, 0)),
             QDateTime(joined, QTime(0, 0)), QString::fromUtf8(cls),
             QStringLiteral("C") + QString::fromUtf8(stuid),
             QStringLiteral("I") + QString::fromUtf8(stuid)});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    void addStaff(const char* teachid, const char* name, const char* sex, const QDate& birth,
                  const QDate& joined, const char* studyLevel) {
        // The staff number also fills kqid and kqnum, which keeps those as distinct as the number
        // itself.
        const SqlResult r = this->dm.database().exec(
            QStringLiteral("insert into teacherinfo (teachid, name, sex, birth, addtime, "
                           "studylevel, kqid, kqnum) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(teachid), QString::fromUtf8(name), QString::fromUtf8(sex),
             QDateTime(birth, QTime(0, 0)), QDateTime(joined, QTime(0, 0)),
             QString::fromUtf8(studyLevel), QString::fromUtf8(teachid),
             QString::fromUtf8(teachid)});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // Amounts: studycharge, lifecharge, zacharge, othercharge, backcharge. The remark names the
    // fee.
    void addFee(const char* remark, const char* stuid, const QDate& paid, const char* payer,
                const char* receiver, const QVariantList& amounts) {
        // The list must hold exactly five amounts, which follow the five fixed values to fill ten
        // placeholders. A default QVariant stores null, which is not the same as 0.
        const SqlResult r = this->dm.database().exec(
            QStringLiteral("insert into charge (remark, id, handday, chargeman, getman, "
                           "studycharge, lifecharge, zacharge, othercharge, backcharge) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{QString::fromUtf8(remark), QString::fromUtf8(stuid),
                         QDateTime(paid, QTime(0, 0)), QString::fromUtf8(payer),
                         QString::fromUtf8(receiver)} +
                amounts);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    // The values of a field over every row of the dataset, sorted.
    static QStringList column(const Dataset& ds, const QString& field) {
        // Sorting compares text, not numbers, so expected lists must read 05, 0501, 105, 9.
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.valueAt(row, field).toString();
        out.sort();
        return out;
    }
};

using QueryFixture = BasicQueryFixture<::testing::Test>;
using QueryFixtureOnEngines = BasicQueryFixture<::testing::TestWithParam<Engine>>;

} // namespace zlv::test
