#pragma once

#include "store/database.h"
#include "store/dataset.h"
#include "support/temphome.h"

#include <gtest/gtest.h>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zlv::test {

// A database with `count` students numbered S0001 upward and the student dataset over it.
class StudentReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(home.databaseFile()));
        students.setStatement(QStringLiteral("select * from student order by stuid"));
    }

    void addStudents(int count) {
        TransactionScope transaction(db);
        for (int i = 1; i <= count; ++i) {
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

    TempHome home;
    Database db;
    Dataset students{db, QStringLiteral("students.records")};
};

} // namespace zlv::test
