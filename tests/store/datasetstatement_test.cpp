#include "store/datasetstatement.h"
#include "store/sqldialect.h"

#include <gtest/gtest.h>

using namespace zlv;

// The row identity goes first in the select list, under the name of the base table the
// statement uses; on a server, rows whose order the statement leaves open or equal follow the
// order in which they were added, so that pages read one by one neither repeat nor miss a row.
TEST(DatasetStatement, TheRowIdentityIsSelectedAndOrdersPagesOnAServer) {
    struct Case {
        const char* what;
        QString statement;
        QString qualifier;
        Engine engine;
        QString expected;
    };
    const QString joined =
        QStringLiteral("Select a.*,b.name From cf a,student b where a.c=b.per_card "
                       "order by b desc");
    const QList<Case> cases{
        {"no order on the file", QStringLiteral("select * from cf"), QStringLiteral("cf"),
         Engine::Sqlite, QStringLiteral("select cf.rowid AS __rowid, * from cf")},
        {"no order on a server", QStringLiteral("select * from cf"), QStringLiteral("cf"),
         Engine::PostgreSql,
         QStringLiteral("select cf.rowid AS __rowid, * from cf order by cf.rowid")},
        {"a join's closing order on the file", joined, QStringLiteral("a"), Engine::Sqlite,
         QStringLiteral("Select a.rowid AS __rowid, a.*,b.name From cf a,student b where "
                        "a.c=b.per_card order by b desc")},
        {"a join's closing order on a server", joined, QStringLiteral("a"), Engine::PostgreSql,
         QStringLiteral("Select a.rowid AS __rowid, a.*,b.name From cf a,student b where "
                        "a.c=b.per_card order by b desc, a.rowid")},
        {"a limit keeps the rows it chose", QStringLiteral("select * from cf order by b limit 5"),
         QStringLiteral("cf"), Engine::PostgreSql,
         QStringLiteral("select cf.rowid AS __rowid, * from cf order by b limit 5")},
        {"a bracketed table", QStringLiteral("select * from [user]"), QStringLiteral("[user]"),
         Engine::Sqlite, QStringLiteral("select [user].rowid AS __rowid, * from [user]")},
        {"blanks around select", QStringLiteral("  SELECT\n* from cf"), QStringLiteral("cf"),
         Engine::Sqlite, QStringLiteral("  SELECT\ncf.rowid AS __rowid, * from cf")},
        {"no select", QStringLiteral("update cf set a = 1"), QStringLiteral("cf"), Engine::Sqlite,
         QString()},
        {"a name starting with select", QStringLiteral("selection from cf"), QStringLiteral("cf"),
         Engine::Sqlite, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withRowIdentity(c.statement, c.qualifier, SqlDialect::of(c.engine)), c.expected);
    }
}

// A store only changes the row it read when the changed columns still hold what was read;
// the server compares empty values as the file's "is" does.
TEST(DatasetStatement, AnUpdateMatchesItsRowByIdentityAndUnchangedValues) {
    EXPECT_EQ(
        updateStatement(QStringLiteral("cf"), {QStringLiteral("a"), QStringLiteral("b")},
                        {QStringLiteral("a")}, SqlDialect::of(Engine::Sqlite)),
        QStringLiteral("update \"cf\" set \"a\" = ?, \"b\" = ? where rowid = ? and \"a\" is ?"));
    EXPECT_EQ(updateStatement(QStringLiteral("[user]"), {QStringLiteral("name")}, {},
                              SqlDialect::of(Engine::PostgreSql)),
              QStringLiteral("update [user] set \"name\" = ? where rowid = ?"));
    EXPECT_EQ(
        updateStatement(QStringLiteral("cf"), {QStringLiteral("a")}, {QStringLiteral("a")},
                        SqlDialect::of(Engine::PostgreSql)),
        QStringLiteral("update \"cf\" set \"a\" = ? where rowid = ? and \"a\" is not distinct "
                       "from ?"));
    EXPECT_EQ(insertStatement(QStringLiteral("cf"), {}, {QStringLiteral("rowid")}),
              QStringLiteral("insert into \"cf\" default values returning rowid"));
}
