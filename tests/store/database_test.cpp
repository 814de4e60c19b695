#include "store/database.h"
#include "store/nextfreenumber.h"
#include "store/passworddigest.h"
#include "support/temphome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

QByteArray fileDigest(const QString& fileName) {
    QFile f(fileName);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace

TEST(Database, MissingFileIsRefusedAndNotCreated) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("none.zvd"));
    Database db;
    EXPECT_FALSE(db.open(file));
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(Database, ForeignFileIsRefusedAndLeftUntouched) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("foreign.zvd"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = fileDigest(file);
    Database db;
    EXPECT_FALSE(db.open(file));
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_EQ(fileDigest(file), before);
    EXPECT_EQ(QFileInfo(file).size(), 4096);
}

TEST(Database, NewDatabaseHasSchemaBasicRowAndTheTypedAdministrator) {
    test::TempHome home;
    Database db;
    ASSERT_TRUE(db.open(home.databaseFile()));
    EXPECT_EQ(db.exec(QStringLiteral("select count(*) from basic")).rows.value(0).value(0).toInt(),
              1);
    const SqlResult users =
        db.exec(QStringLiteral("select id, username, password, isadmin from [user]"));
    ASSERT_EQ(users.rows.size(), 1);
    EXPECT_EQ(users.rows[0][0].toInt(), 0);
    EXPECT_EQ(users.rows[0][1].toString(), QStringLiteral("admin"));
    EXPECT_EQ(users.rows[0][2].toString(), passwordDigest(QStringLiteral("secret")));
    EXPECT_EQ(users.rows[0][3].toInt(), 1);
    EXPECT_EQ(db.exec(QStringLiteral("PRAGMA journal_mode")).rows.value(0).value(0).toString(),
              QStringLiteral("wal"));
}

TEST(Database, TransactionScopeRollsBackWithoutCommit) {
    test::TempHome home;
    Database db;
    ASSERT_TRUE(db.open(home.databaseFile()));
    {
        TransactionScope scope(db);
        db.exec(QStringLiteral("insert into notes (caption) values (?)"), {QStringLiteral("a")});
    }
    {
        TransactionScope scope(db);
        db.exec(QStringLiteral("insert into notes (caption) values (?)"), {QStringLiteral("b")});
        EXPECT_TRUE(scope.commit());
    }
    const SqlResult r = db.exec(QStringLiteral("select caption from notes"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("b"));
}

TEST(nextFreeNumber, WalksTheValuesInRowOrder) {
    const struct {
        QList<int> values;
        int start;
        int expected;
    } cases[] = {
        {{}, 1, 1},     {{1, 2, 3}, 1, 4},    {{2, 3}, 1, 1},    {{0, 1, 2}, 0, 3},
        {{1, 2}, 0, 0}, {{1, 5, 2, 3}, 1, 6}, {{1, 3, 2}, 1, 4}, {{9999}, 1, 1},
    };
    for (const auto& c : cases) {
        test::TempHome home;
        Database db;
        ASSERT_TRUE(db.open(home.databaseFile()));
        for (int v : c.values)
            db.exec(QStringLiteral("insert into tmp (per_id) values (?)"),
                    {QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'))});
        EXPECT_EQ(nextFreeNumber(home.databaseFile(), QStringLiteral("tmp"),
                                 QStringLiteral("per_id"), c.start),
                  c.expected)
            << c.values.size() << " values, start " << c.start;
    }
}

TEST(nextFreeNumber, ANullReadsAsZeroAndFailuresReachTheCaller) {
    test::TempHome home;
    Database db;
    ASSERT_TRUE(db.open(home.databaseFile()));
    // the administrator already holds id 0; a null id counts as 0 too
    db.exec(QStringLiteral("insert into [user] (username) values ('x')"));
    EXPECT_EQ(
        nextFreeNumber(home.databaseFile(), QStringLiteral("[user]"), QStringLiteral("id"), 0), 1);
    QString error;
    EXPECT_FALSE(nextFreeNumber(home.databaseFile(), QStringLiteral("nosuch"), QStringLiteral("id"),
                                0, &error));
    EXPECT_FALSE(error.isEmpty());
}
