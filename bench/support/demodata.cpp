/*
 * Generates a repeatable kindergarten database for the benchmarks and offers a bare SQLite read to
 * compare them with. Creation first makes the schema, then fills the tables inside one
 * transaction: classes come first because students take their class names from them, and swipes
 * and fees rebuild student card numbers and ids by the same formulas instead of looking them up. A
 * change to one of those formulas must therefore be made in each place that repeats it. The folder
 * functions sit on top and generate a database when the file is missing, so a kept folder is
 * reused.
 */
#include "demodata.h"

#include "store/database.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <sqlite3.h>
#include <string>

namespace zlv::bench {
namespace {

// Nine family names and eight given names make 72 combinations, so many students share a name. Ids
// and card numbers tell them apart.
const QStringList kFamilyNames = {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                                  QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨"),
                                  QStringLiteral("赵"), QStringLiteral("黄"), QStringLiteral("周")};
const QStringList kGivenNames = {
    QStringLiteral("小明"), QStringLiteral("欣怡"), QStringLiteral("浩然"), QStringLiteral("梓涵"),
    QStringLiteral("子轩"), QStringLiteral("诗琪"), QStringLiteral("宇航"), QStringLiteral("雨桐")};

// bounded() excludes its upper limit, so the index runs from 0 to size - 1. The list must not be
// empty.
QString pick(QRandomGenerator& random, const QStringList& list) {
    return list.at(int(random.bounded(list.size())));
}

// Binds by position, so the values must stand in the order of the question marks in the prepared
// statement. Binding again overwrites the previous row's values, which lets one prepared query
// serve a whole table.
bool run(QSqlQuery& query, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    return query.exec();
}

} // namespace

QString createDemoDatabase(const QString& fileName, const DemoSize& size) {
    QString error = Database::create(fileName, QStringLiteral("admin"), QStringLiteral("admin"));
    if (!error.isEmpty())
        return error;
    Database db;
    if (!db.open(fileName, QStringLiteral("demo")))
        return db.lastError();
    // The fixed seed gives the same data for the same sizes. Students, staff and swipes draw from
    // this one generator in turn, so changing the number of students also changes the staff names
    // and swipes that follow.
    QRandomGenerator random(20261215);
    QSqlDatabase handle = db.handle();
    // Without a surrounding transaction SQLite would commit each insert on its own, which is far
    // too slow for a million rows.
    handle.transaction();

    QStringList classNames;
    QSqlQuery cls(handle);
    cls.prepare(QStringLiteral("insert into class (depid, cname) values (?, ?)"));
    // Three grades in rotation, with the class number rising after each round: c = 4 gives grade 中
    // and number 4 / 3 + 1 = 2, so class "中2班" with the id C05.
    for (int c = 0; c < size.classes; ++c) {
        classNames << QStringLiteral("%1%2班")
                          .arg(QStringList{QStringLiteral("小"), QStringLiteral("中"),
                                           QStringLiteral("大")}[c % 3])
                          .arg(c / 3 + 1);
        run(cls, {QStringLiteral("C%1").arg(c + 1, 2, 10, QLatin1Char('0')), classNames.last()});
    }

    QSqlQuery stu(handle);
    stu.prepare(QStringLiteral("insert into student (stuid, name, 性别, birth, addtime, 所在班级, "
                               "父亲民族, 家庭地址, 家庭电话, per_card, per_id) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery reg(handle);
    reg.prepare(QStringLiteral("insert into tmp (stuid, per_name, per_card, per_class, per_id, "
                               "per_yes, per_kqid) values (?, ?, ?, ?, ?, 'N', ?)"));
    for (int s = 0; s < size.students; ++s) {
        // Student 0 gets id 202600001, card 100000 and card id 3000000000. The fee loop and the
        // swipe loop build the same id and card from the student's number. The LL suffix makes the
        // sum 64-bit, as the card ids do not fit in a 32-bit int.
        const QString id = QStringLiteral("2026%1").arg(s + 1, 5, 10, QLatin1Char('0'));
        const QString name = pick(random, kFamilyNames) + pick(random, kGivenNames);
        const QString card = QStringLiteral("%1").arg(100000 + s, 6, 10, QLatin1Char('0'));
        const QString cardId = QStringLiteral("%1").arg(3000000000LL + s);
        // The number of classes is the divisor, so a database with students needs at least one
        // class.
        const QString cls = classNames.at(s % classNames.size());
        // Months run from 1 to 12 and days stop at 28, so each date exists in February too: s = 13
        // gives 2021-02-14.
        run(stu, {id, name, s % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                  QStringLiteral("2021-%1-%2 00:00:00")
                      .arg(s % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(s % 28 + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("2024-09-01 00:00:00"), cls, QStringLiteral("在读"),
                  QStringLiteral("本市城区花园路%1号").arg(s % 300 + 1),
                  QStringLiteral("0571-8%1").arg(s, 7, 10, QLatin1Char('0')), card, cardId});
        // The row in tmp repeats the student's id, name, card, class and card id, so the two
        // tables agree.
        run(reg, {id, name, card, cls, QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0')),
                  cardId});
    }

    QSqlQuery staff(handle);
    staff.prepare(QStringLiteral("insert into teacherinfo (teachid, name, sex, duty, kqid, kqnum) "
                                 "values (?, ?, ?, ?, ?, ?)"));
    // Attendance numbers start at 900000 and card ids at 4000000000, clear of the students' ranges
    // at these sizes. One in five, starting with the first, is 男.
    for (int t = 0; t < size.staff; ++t)
        run(staff,
            {QStringLiteral("T%1").arg(t + 1, 4, 10, QLatin1Char('0')),
             pick(random, kFamilyNames) + QStringLiteral("老师"),
             t % 5 ? QStringLiteral("女") : QStringLiteral("男"), QStringLiteral("教师"),
             QStringLiteral("%1").arg(4000000000LL + t), QStringLiteral("%1").arg(900000 + t)});

    QSqlQuery swipe(handle);
    swipe.prepare(QStringLiteral("insert into cf (a, b, c, d) values (?, ?, ?, ?)"));
    const QDate firstDay(2025, 9, 1);
    for (int i = 0; i < size.swipes; ++i) {
        // max keeps the bound at 1 or more when there are no students. The number drawn becomes
        // card 100000 + student, so a swipe belongs to a generated student.
        const int student = int(random.bounded(std::max(size.students, 1)));
        // 300 consecutive days, weekends included, from 2025-09-01 to 2026-06-27. The hours drawn
        // run from 7 to 17.
        const QDate day = firstDay.addDays(int(random.bounded(300)));
        const QTime time(7 + int(random.bounded(11)), int(random.bounded(60)),
                         int(random.bounded(60)));
        run(swipe, {day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                    QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    QStringLiteral("%1").arg(100000 + student, 6, 10, QLatin1Char('0')),
                    QStringLiteral("%1").arg(int(random.bounded(4)) + 1, 2, 10, QLatin1Char('0'))});
    }

    QSqlQuery fee(handle);
    fee.prepare(QStringLiteral(
        "insert into charge (id, handday, chargeman, studycharge, lifecharge, "
        "othercharge, zacharge, backcharge, getman) values (?, ?, ?, ?, ?, ?, ?, ?, '0')"));
    // Fees go to the students in turn, on the 5th of a month in 2025. With 1,000 students, fee
    // 1000 returns to student 202600001 and falls in month 1000 % 12 + 1 = 5.
    for (int f = 0; f < size.fees; ++f)
        run(fee, {QStringLiteral("2026%1").arg(f % std::max(size.students, 1) + 1, 5, 10,
                                               QLatin1Char('0')),
                  QStringLiteral("2025-%1-05 00:00:00").arg(f % 12 + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("父亲"), 1200.0, 300.0, 50.0, 20.0, 0.0});

    if (!handle.commit())
        return QStringLiteral("commit failed");
    return {};
}

QString benchProgramFolder(int argc, char** argv, const QString& scratch, const DemoSize& size) {
    return demoProgramFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch, size);
}

// An existing database is returned whatever its size; `size` matters just for a new one. To change
// the amount of data in a kept folder, delete its database first.
QString demoProgramFolder(const QString& folder, const DemoSize& size) {
    QDir(folder).mkpath(QStringLiteral("data"));
    const QString file = folder + QStringLiteral("/data/kindergarten.zvd");
    if (QFileInfo::exists(file))
        return folder;
    std::printf("generating demo data (%d students, %d swipes, %d fees)...\n", size.students,
                size.swipes, size.fees);
    // Flushed because generation can take a while and stdout may be buffered when it goes to a
    // file or pipe.
    std::fflush(stdout);
    if (const QString error = createDemoDatabase(file, size); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    return folder;
}

// Returns -1 when the statement cannot be prepared, which keeps a bad statement apart from an
// empty result of 0 rows.
long long plainSelectAll(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    // a snapshot like a dataset's: every value of every row kept in memory
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string>& values = rows.emplace_back();
        values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its length, so sqlite3_column_bytes counts the bytes of
            // the UTF-8 form. A NULL column gives a null pointer and length 0, and is stored as an
            // empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            values.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
        }
    }
    sqlite3_finalize(stmt);
    return (long long)rows.size();
}

} // namespace zlv::bench
