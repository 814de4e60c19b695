/*
 * Checks copyDatabase by filling a database file, copying it and comparing both ends as ordered
 * text. Rows are written through one connection and read through another, so the comparison sees
 * what was stored. The cases go from a file to a new file, to a file that already exists, and to a
 * PostgreSQL server and back. The steps of the server case build on each other: the row added to
 * try the counter has to go again before the way back is compared.
 */
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/schema.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Every row of every table in a fixed order, so two databases compare whole.
QStringList everyRow(const DatabaseTarget& target) {
    Database db;
    // The failure becomes the only row, so a database that cannot be opened shows its reason and
    // does not pass for one without rows.
    if (!db.open(target, QStringLiteral("rows")))
        return {QStringLiteral("cannot open: ") + db.lastError()};
    QStringList rows;
    for (const TableDef& table : schemaTables()) {
        // Columns come from the declared schema, in its order, so the rows of two databases line
        // up even where different engines hold them.
        QStringList columns;
        for (const FieldDef& f : table.fields)
            columns << u'[' + f.name + u']';
        const QString list = columns.join(u',');
        for (const QString& row : test::sqlRows(
                 db, QStringLiteral("select %1 from [%2] order by %1").arg(list, table.name)))
            rows << table.name + u':' + row;
    }
    return rows;
}

// Picks values that a change of engine could alter: Chinese text and column names, a date, a
// fraction and raw bytes. A failed ASSERT_TRUE leaves only this function; the calling test goes
// on.
void fill(const DatabaseTarget& target) {
    Database db;
    ASSERT_TRUE(db.open(target));
    // The picture needs its explicit length of 4: it holds a zero byte, at which a plain C string
    // would end after two bytes.
    for (const auto& [sql, values] : QList<std::pair<QString, QVariantList>>{
             {QStringLiteral("insert into student (stuid, name, 性别, birth, pic, 父亲年龄) "
                             "values (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("S1"), QStringLiteral("小明"), QStringLiteral("男"),
               QDate(2020, 5, 6), QByteArray("\xff\xd8\x00\x01", 4), 35}},
             {QStringLiteral("insert into tmp (stuid, per_id) values ('S1', '0001')"), {}},
             {QStringLiteral("insert into class (id, cname) values (7, '大一班')"), {}},
             {QStringLiteral("insert into charge (id, studycharge) values ('S1', 12.5)"), {}},
             {QStringLiteral("insert into teacherinfo (teachid, [Email]) values ('T1', 'a@b')"),
              {}},
         })
        ASSERT_TRUE(db.exec(sql, values).ok) << sql.toStdString();
}

// The counts reported for the tables that hold rows.
QStringList nonEmptyCounts(const CopyOutcome& outcome) {
    // Keeps the order of the outcome, so the expected list also pins the order of the tables.
    QStringList counts;
    for (const TableCount& c : outcome.counts)
        if (c.rows > 0)
            counts << QStringLiteral("%1=%2").arg(c.table).arg(c.rows);
    return counts;
}

} // namespace

TEST(CopyDatabase, AFileCopiesIntoANewFileWithEveryRow) {
    test::TempHome home;
    fill(DatabaseTarget::file(home.databaseFile()));
    QTemporaryDir dir;
    // This only composes a name; the copy has to create the file.
    const DatabaseTarget copy = DatabaseTarget::file(dir.filePath(QStringLiteral("copy.zvd")));
    const CopyOutcome outcome = copyDatabase(DatabaseTarget::file(home.databaseFile()), copy);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // Empty tables are reported too, with a count of 0.
    EXPECT_EQ(outcome.counts.size(), schemaTables().size());
    // The user and basic rows do not come from fill: a new database already holds them.
    EXPECT_EQ(nonEmptyCounts(outcome),
              (QStringList{"student=1", "tmp=1", "charge=1", "teacherinfo=1", "class=1", "user=1",
                           "basic=1"}));
    EXPECT_EQ(everyRow(copy).join(u'\n').toStdString(),
              everyRow(DatabaseTarget::file(home.databaseFile())).join(u'\n').toStdString());
}

TEST(CopyDatabase, AnExistingTargetIsRefusedAndLeftAlone) {
    // Both homes start with a database, so the target exists before the copy is tried.
    test::TempHome source;
    test::TempHome target;
    const QStringList before = everyRow(DatabaseTarget::file(target.databaseFile()));
    const CopyOutcome outcome = copyDatabase(DatabaseTarget::file(source.databaseFile()),
                                             DatabaseTarget::file(target.databaseFile()));
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(everyRow(DatabaseTarget::file(target.databaseFile())), before);
}

TEST(CopyDatabase, AFileMovesToAServerAndBackUnchanged) {
    ZLV_SKIP_WITHOUT_TEST_SERVER(Engine::PostgreSql);
    test::TempHome home;
    const DatabaseTarget file = DatabaseTarget::file(home.databaseFile());
    fill(file);
    test::TempServerDatabase server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();

    const CopyOutcome there = copyDatabase(file, server.target());
    ASSERT_TRUE(there.error.isEmpty()) << there.error.toStdString();
    EXPECT_EQ(everyRow(server.target()).join(u'\n').toStdString(),
              everyRow(file).join(u'\n').toStdString());

    // the server's counters go on after the copied numbers
    Database db;
    ASSERT_TRUE(db.open(server.target()));
    // No id is given, so the server picks it: 8 after the copied 7. A counter still at its start
    // would hand out a low number and could later run into a copied id.
    ASSERT_TRUE(db.exec(QStringLiteral("insert into class (cname) values ('大二班')")).ok);
    EXPECT_EQ(test::sqlRows(db, QStringLiteral("select id from class order by id")),
              (QStringList{"7", "8"}));
    // Without this the server would hold one row more than the file, and the last comparison would
    // fail.
    ASSERT_TRUE(db.exec(QStringLiteral("delete from class where id = 8")).ok);
    db.close();

    // a server database that holds tables is not a copy's target
    EXPECT_FALSE(copyDatabase(file, server.target()).error.isEmpty());

    QTemporaryDir dir;
    const DatabaseTarget back = DatabaseTarget::file(dir.filePath(QStringLiteral("back.zvd")));
    const CopyOutcome returned = copyDatabase(server.target(), back);
    ASSERT_TRUE(returned.error.isEmpty()) << returned.error.toStdString();
    // Held against the first file, so the reading of the server's values is covered as well as the
    // writing.
    EXPECT_EQ(everyRow(back).join(u'\n').toStdString(), everyRow(file).join(u'\n').toStdString());
}
