/*
 * Checks that rows added inside a transaction reach the database unchanged, however many of them
 * are gathered into one write. The tests append through a Dataset within a TransactionScope, note
 * the identity each row reports right after its post, commit, and read the table back with a plain
 * statement. Reads and updates between the appends have to see the rows so far, and a row that
 * fails has to take the whole transaction with it. The last test does the same for a complete copy
 * from a database file to a server.
 */
#include "store/batchedinserts.h"
#include "store/copydatabase.h"
#include "store/database.h"
#include "store/dataset.h"
#include "support/temphome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Values as text, a null told apart from an empty text and bytes shown as hexadecimal.
QStringList shown(const QList<QVariantList>& rows) {
    QStringList lines;
    for (const QVariantList& row : rows) {
        QStringList values;
        for (const QVariant& value : row) {
            // A QVariant that holds a null QString is not itself null in Qt 6, so the text has to
            // be asked as well. The check stands first because the branches below would turn a
            // null into an empty text.
            if (value.isNull() ||
                (value.typeId() == QMetaType::QString && value.toString().isNull()))
                values << QStringLiteral("<null>");
            else if (value.typeId() == QMetaType::QByteArray)
                values << QString::fromLatin1(value.toByteArray().toHex());
            else
                values << value.toString();
        }
        lines << values.join(u'|');
    }
    return lines;
}

// Reads with its own statement and not through a dataset, so the answer comes from the database
// and not from a buffer. A failed statement is reported here with its error, and the caller's
// comparison still runs.
QStringList storedRows(Database& db, const QString& sql) {
    const SqlResult r = db.exec(sql);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return shown(r.rows);
}

// A count that cannot be read comes out as 0, because value() then gives an empty row and an
// invalid variant.
int rowCount(Database& db, const QString& table) {
    return db.exec(QStringLiteral("select count(*) from ") + table).rows.value(0).value(0).toInt();
}

// Every case runs on the file and on a server database; on a server, rows appended inside a
// caller's transaction are written many to a statement.
class BatchedWritesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(db.open(home.target())) << db.lastError().toStdString();
    }

    // The condition is glued straight onto the table name, so it has to bring its own leading
    // space and the word where. Callers without one get the whole table.
    void openOn(Dataset& ds, const QString& table, const QString& condition = {}) {
        ds.setStatement(QStringLiteral("select * from ") + table + condition);
        ds.setBaseTable(table);
        ds.setWritable(true);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
    }

    // Appends a swipe through the dataset; its identity is known at once.
    Dataset::Bookmark appendSwipe(Dataset& swipes, int i) {
        // The function returns a value, so it uses EXPECT; the plain return inside ASSERT would
        // not compile here.
        EXPECT_TRUE(swipes.append());
        swipes.setValue(QStringLiteral("a"), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
        // The time moves on by one second a row and c counts up from 100000, so a row tells which
        // append made it: i = 3 gives 07:00:03 and 100003.
        swipes.setValue(QStringLiteral("b"), QDateTime(QDate(2026, 1, 5), QTime(7, 0).addSecs(i)));
        swipes.setValue(QStringLiteral("c"), QString::number(100000 + i));
        swipes.setValue(QStringLiteral("d"), QStringLiteral("01"));
        swipes.setValue(QStringLiteral("e"), QStringLiteral("x"));
        EXPECT_TRUE(swipes.post()) << swipes.lastError().toStdString();
        return swipes.bookmark();
    }

    // Declared before db and so destroyed after it: the connection is closed before its home goes
    // away.
    test::TempHome home{GetParam()};
    Database db;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, BatchedWritesTest, test::bothEngines(), test::engineName);

TEST_P(BatchedWritesTest, RowsAppendedInATransactionReadBackWithTheirIdentitiesAndCounters) {
    Dataset classes(db, QStringLiteral("classes"));
    Dataset staff(db, QStringLiteral("staff"));
    openOn(classes, QStringLiteral("class"));
    openOn(staff, QStringLiteral("teacherinfo"));
    QList<QVariantList> expectedClasses;
    QList<QVariantList> expectedStaff;
    {
        TransactionScope transaction(db);
        // two tables in turn, and rows that leave a column out (another statement shape)
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(classes.append());
            // Every third row, from i = 0 on, leaves depid out. A null text marks those rows, both
            // for skipping setValue() and for the null expected later.
            const QString department = i % 3 ? QStringLiteral("D%1").arg(i) : QString();
            if (!department.isNull())
                classes.setValue(QStringLiteral("depid"), department);
            // Chinese text with a single and a double quote, which has to survive being written
            // together with many other rows.
            classes.setValue(QStringLiteral("cname"),
                             QStringLiteral("大%1班 O'Neil \"甲\"").arg(i));
            // Runs from -150 to 149, so negative numbers and zero are covered too.
            classes.setValue(QStringLiteral("pid"), i - 150);
            ASSERT_TRUE(classes.post()) << classes.lastError().toStdString();
            // Identity and counter are taken right after the post, long before the commit, and
            // have to be the very ones found in the table afterwards.
            expectedClasses << QVariantList{classes.bookmark(), classes.value(QStringLiteral("id")),
                                            department.isNull() ? QVariant() : QVariant(department),
                                            classes.value(QStringLiteral("cname")), i - 150};

            ASSERT_TRUE(staff.append());
            // The length is given because the bytes contain a zero, where a plain C string would
            // end. A backslash and a quote follow it, and the row's number makes each picture
            // different.
            const QByteArray picture = QByteArray("\xff\xd8\x00\\x'", 6) + QByteArray::number(i);
            // Even rows carry a line break, a tab, quotes and a backslash followed by N.
            // PostgreSQL's text format for COPY writes a null that way, so it has to come back as
            // two characters and not as a null. Odd rows leave the column out.
            const QString remark = i % 2 ? QString() : QStringLiteral("第一行\n\\N\t'%1'").arg(i);
            staff.setValue(QStringLiteral("teachid"), QStringLiteral("T%1").arg(i));
            staff.setValue(QStringLiteral("pic"), picture);
            if (!remark.isNull())
                staff.setValue(QStringLiteral("remark"), remark);
            ASSERT_TRUE(staff.post()) << staff.lastError().toStdString();
            expectedStaff << QVariantList{staff.bookmark(), QStringLiteral("T%1").arg(i), picture,
                                          remark.isNull() ? QVariant() : QVariant(remark)};
        }
        ASSERT_TRUE(transaction.commit()) << db.lastError().toStdString();
    }
    // Sorted by rowid, the rows must come back in the order they were appended, so this also
    // checks that the identities rise.
    EXPECT_EQ(storedRows(db, QStringLiteral("select rowid, id, depid, cname, pid from class "
                                            "order by rowid")),
              shown(expectedClasses));
    EXPECT_EQ(storedRows(db, QStringLiteral("select rowid, teachid, pic, remark from teacherinfo "
                                            "order by rowid")),
              shown(expectedStaff));
    // counters go up one by one from the first
    for (int i = 0; i < expectedClasses.size(); ++i)
        EXPECT_EQ(expectedClasses[i][1].toInt(), expectedClasses[0][1].toInt() + i);
}

TEST_P(BatchedWritesTest, MoreRowsThanOneWriteHoldsAreAllWritten) {
    Dataset swipes(db, QStringLiteral("swipes"));
    openOn(swipes, QStringLiteral("cf"));
    // five columns and the identity
    const int rows = BatchedInserts::rowsPerWrite(6) + 7;
    QStringList identities;
    {
        TransactionScope transaction(db);
        for (int i = 0; i < rows; ++i)
            identities << QString::number(appendSwipe(swipes, i));
        ASSERT_TRUE(transaction.commit()) << db.lastError().toStdString();
    }
    EXPECT_EQ(storedRows(db, QStringLiteral("select rowid from cf order by rowid")), identities);
    // The last row lies in that partly filled write. Its i is rows - 1, so its c has to be 100000
    // + rows - 1.
    EXPECT_EQ(
        storedRows(db, QStringLiteral("select c from cf where rowid = %1").arg(identities.last())),
        QStringList{QString::number(100000 + rows - 1)});
}

TEST_P(BatchedWritesTest, AFailingRowFailsTheTransactionAndNoneOfItsRowsIsStored) {
    Dataset classes(db, QStringLiteral("classes"));
    openOn(classes, QStringLiteral("class"));
    // Gives false when the append is refused as well as when the post fails. After a failed post
    // the record is cancelled, so the dataset is not left in the middle of an insert.
    const auto appendClass = [&](int id) {
        if (!classes.append())
            return false;
        classes.setValue(QStringLiteral("id"), id);
        classes.setValue(QStringLiteral("cname"), QStringLiteral("班%1").arg(id));
        if (classes.post())
            return true;
        classes.cancel();
        return false;
    };
    {
        TransactionScope transaction(db);
        bool stored = true;
        // Stops at the first failure, so that lastError() below still speaks of the row that
        // caused it.
        for (int id = 1; id <= 40 && stored; ++id)
            stored = appendClass(id);
        ASSERT_TRUE(stored) << classes.lastError().toStdString();
        // a repeated number: the file refuses the post, a server the write of its queue, at the
        // next statement at the latest
        const bool repeatedStored = appendClass(7);
        // The read has to see all rows so far and therefore brings out a failure still waiting in
        // a queue. Either the post or this read must fail; both succeeding would mean that the
        // repeated 7 went unnoticed.
        const SqlResult read = db.exec(QStringLiteral("select count(*) from class"));
        EXPECT_FALSE(repeatedStored && read.ok);
        // Takes the error from the step that failed: from the read if the post went through,
        // otherwise from the dataset.
        EXPECT_FALSE((repeatedStored ? read.error : classes.lastError()).isEmpty());
        if (repeatedStored) {
            // nothing more is written in the spoiled transaction, and its commit says so
            EXPECT_FALSE(appendClass(41));
            EXPECT_FALSE(transaction.commit());
            EXPECT_FALSE(db.lastError().isEmpty());
        }
    }
    // The forty good rows are gone together with the bad one, since the scope ended without a
    // successful commit.
    EXPECT_EQ(rowCount(db, QStringLiteral("class")), 0);

    // the next transaction starts afresh
    ASSERT_TRUE(classes.refresh()) << classes.lastError().toStdString();
    // Numbers 1 and 2 were among the rows undone. Storing them now shows that nothing stayed
    // behind, neither in the table nor waiting to be written.
    TransactionScope transaction(db);
    EXPECT_TRUE(appendClass(1));
    EXPECT_TRUE(appendClass(2));
    ASSERT_TRUE(transaction.commit()) << db.lastError().toStdString();
    EXPECT_EQ(rowCount(db, QStringLiteral("class")), 2);
}

TEST_P(BatchedWritesTest, StatementsBetweenAppendsSeeTheRowsAppended) {
    Dataset swipes(db, QStringLiteral("swipes"));
    openOn(swipes, QStringLiteral("cf"));
    TransactionScope transaction(db);
    QList<Dataset::Bookmark> identities;
    for (int i = 0; i < 10; ++i)
        identities << appendSwipe(swipes, i);
    // The count runs in the same transaction, so rows still waiting must be written before it is
    // answered.
    EXPECT_EQ(rowCount(db, QStringLiteral("cf")), 10);
    // a row is found by the identity its append gave it
    const SqlResult changed =
        db.exec(QStringLiteral("update cf set e = 'seen' where rowid = ?"), {identities[4]});
    EXPECT_TRUE(changed.ok) << changed.error.toStdString();
    // Exactly one row, the fifth appended, answers to the identity its bookmark gave before any
    // commit.
    EXPECT_EQ(changed.rowsAffected, 1);
    // Appending goes on after a count and an update, so gathering rows has to start again in the
    // middle of a transaction.
    for (int i = 10; i < 15; ++i)
        identities << appendSwipe(swipes, i);
    Dataset listing(db, QStringLiteral("listing"));
    openOn(listing, QStringLiteral("cf"), QStringLiteral(" where e = 'x'"));
    // Fifteen rows less the one whose e is now seen makes 14; both the first ten and the last five
    // have to be there.
    EXPECT_EQ(listing.recordCount(), 14);
    ASSERT_TRUE(transaction.commit()) << db.lastError().toStdString();
    EXPECT_EQ(rowCount(db, QStringLiteral("cf")), 15);
    EXPECT_EQ(
        storedRows(db, QStringLiteral("select e from cf where rowid = %1").arg(identities[4])),
        QStringList{QStringLiteral("seen")});
}

// A copy into a server writes each table many rows to a statement.
TEST(BatchedCopy, EveryRowOfAFileReachesTheServerUnchanged) {
    ZLV_SKIP_WITHOUT_TEST_SERVER(Engine::PostgreSql);
    test::TempHome home;
    const DatabaseTarget file = DatabaseTarget::file(home.databaseFile());
    {
        Database db;
        ASSERT_TRUE(db.open(file));
        TransactionScope transaction(db);
        for (int i = 0; i < 700; ++i) {
            // Odd rows hold a zero byte, 0xff, a quote and a backslash, with the length given
            // because of the leading zero. Even rows hold a null that still has the type of a byte
            // array.
            const QVariant picture =
                i % 2 ? QVariant(QByteArray("\x00\xff'\\", 4) + QByteArray::number(i))
                      : QVariant(QMetaType::fromType<QByteArray>());
            // The last column is null for each i divisible by 3 and otherwise lies between 30 and
            // 49, so nulls and numbers alternate within one column.
            ASSERT_TRUE(db.exec(QStringLiteral("insert into student (stuid, name, pic, 父亲年龄) "
                                               "values (?, ?, ?, ?)"),
                                {QStringLiteral("S%1").arg(i), QStringLiteral("小'明\"%1").arg(i),
                                 picture, i % 3 ? QVariant(30 + i % 20) : QVariant()})
                            .ok);
            // Column d is left out here but read back below, so what the file holds for an unset
            // column has to arrive as well.
            ASSERT_TRUE(db.exec(QStringLiteral("insert into cf (a, b, c) values (?, ?, ?)"),
                                {QDate(2026, 1, 5), QDateTime(QDate(2026, 1, 5), QTime(7, i % 60)),
                                 QString::number(i)})
                            .ok);
        }
        ASSERT_TRUE(transaction.commit());
    }
    test::TempServerDatabase server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const CopyOutcome copied = copyDatabase(file, server.target());
    ASSERT_TRUE(copied.error.isEmpty()) << copied.error.toStdString();

    // Opens a connection of its own for each call, so the file and the server are read by the same
    // statements and compared as the same kind of text.
    const auto rows = [](const DatabaseTarget& target) {
        Database db;
        EXPECT_TRUE(db.open(target, QStringLiteral("rows")));
        return storedRows(db, QStringLiteral("select stuid, name, pic, 父亲年龄 from student "
                                             "order by stuid")) +
               storedRows(db, QStringLiteral("select a, b, c, d from cf order by c"));
    };
    const QStringList onFile = rows(file);
    // 700 students and 700 rows of cf. The fixed number keeps two equally empty or shortened
    // results from passing as equal.
    EXPECT_EQ(onFile.size(), 1400);
    EXPECT_EQ(rows(server.target()), onFile);
}
