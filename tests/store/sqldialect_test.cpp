/*
 * Pins the SQL text produced for the two engines, SQLite (the file) and PostgreSQL (the server),
 * without running any of it. The first tests pass whole statements through translateSql and
 * compare the result word for word, including the order by terms that need a collation or a place
 * for nulls. The parameterized suite then calls single SqlDialect functions, pairing a small
 * lambda with an engine and the expected text. A change in spacing or keyword case therefore fails
 * a test even where the SQL would mean the same.
 */
#include "store/sqldialect.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zlv;

// No engine is named here, and the result equals the input in all six cases: marks inside
// literals, a lone #, bracketed names and a like with a parameter all pass untouched.
TEST(SqlDialect, TranslatesTheStatementsTheProgramIsWrittenIn) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"drop table tempinfo", "drop table tempinfo"},
        {"select * from [user]", "select * from [user]"},
        {"select '#1#', \"x\" from t where c = 'like \"a\"'",
         "select '#1#', \"x\" from t where c = 'like \"a\"'"},
        {"select * from t where c = '#2024-01-01#'", "select * from t where c = '#2024-01-01#'"},
        {"select # from t", "select # from t"},
        {"select * from student where name like ?", "select * from student where name like ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(translateSql(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(SqlDialect, ContainsPatternsMatchWildcardsLiterally) {
    // Backslash is the escape character, so it is itself doubled: a%b_c\d' becomes %a\%b\_c\\d'%.
    // The quote stays single, which suits a pattern bound to a parameter; inside an SQL literal it
    // would have to be doubled.
    EXPECT_EQ(likeContaining(QStringLiteral("a%b_c\\d'")), QStringLiteral("%a\\%b\\_c\\\\d'%"));
}

TEST(SqlDialect, TranslatesForTheServer) {
    // PostgreSQL matches quoted names by exact case and folds unquoted ones to lower case, so
    // brackets turn into quotes around a lower-case name. Its like heeds letter case, hence ilike,
    // and the casts to text let columns of other types be compared. The cast belongs to the whole
    // left operand: after the closing parenthesis of substr(...), and before "not". Text inside a
    // literal is left alone.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"select * from [user] where [Email] = ?", "select * from \"user\" where \"email\" = ?"},
        {"select \"Email\" from teacherinfo", "select \"email\" from teacherinfo"},
        {"select * from notes where substr(date, 1, 10) like ? escape '\\'",
         "select * from notes where substr(date, 1, 10)::text ilike ? escape '\\'"},
        {"select * from t where [c] not like ?", "select * from t where \"c\"::text not ilike ?"},
        {"select id from [user] where upper([id]) = upper(?)",
         "select id from \"user\" where upper(cast(\"id\" as text)) = upper(cast(? as text))"},
        {"insert into notes default values", "insert into notes default values"},
        {"select 'like [x] \"Y\" upper(z)' from t", "select 'like [x] \"Y\" upper(z)' from t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(translateSql(QString::fromUtf8(c.in), Engine::PostgreSql),
                  QString::fromUtf8(c.out))
            << c.in;
    }
}

// Terms naming text columns take the office's text order; dates, numbers, the row identity and
// anything already ordered explicitly keep the engine's order (and the indexes that give it).
TEST(SqlDialect, OrdersTextColumnsInTheOfficesTextOrder) {
    // SQLite takes collate as part of the term, so it goes before asc or desc. PostgreSQL sorts
    // nulls as the largest values, so ascending terms get "nulls first" and descending ones "nulls
    // last", which matches SQLite. b.name counts as name, while a bare b, rowid, the position 1
    // and a call such as upper(name) get neither. The order by inside a subquery is handled by
    // itself, and a nulls clause already written is not doubled.
    const struct {
        const char* in;
        const char* file;
        const char* server;
    } cases[] = {
        {"select * from student order by name",
         "select * from student order by name collate pinyin",
         "select * from student order by name nulls first"},
        {"select * from student order by [所在班级], b.name desc, stuid asc limit 5",
         "select * from student order by [所在班级] collate pinyin, b.name collate pinyin desc, "
         "stuid collate pinyin asc limit 5",
         "select * from student order by \"所在班级\" nulls first, b.name desc nulls last, stuid "
         "asc nulls first limit 5"},
        {"select * from cf order by b desc, rowid", "select * from cf order by b desc, rowid",
         "select * from cf order by b desc, rowid"},
        {"select (select c from cf order by rowid desc limit 1), (select name from student order "
         "by name) from t order by 1",
         "select (select c from cf order by rowid desc limit 1), (select name from student order "
         "by name collate pinyin) from t order by 1",
         "select (select c from cf order by rowid desc limit 1), (select name from student order "
         "by name nulls first) from t order by 1"},
        {"select * from t order by \"name\" asc nulls first, upper(name)",
         "select * from t order by \"name\" collate pinyin asc nulls first, upper(name)",
         "select * from t order by \"name\" asc nulls first, upper(cast(name as text))"},
        {"select 'order by name' from t", "select 'order by name' from t",
         "select 'order by name' from t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const QString file = translateSql(QString::fromUtf8(c.in), Engine::Sqlite);
        const QString server = translateSql(QString::fromUtf8(c.in), Engine::PostgreSql);
        // toStdString gives UTF-8, the encoding of the expected literals with Chinese names.
        EXPECT_EQ(file.toStdString(), c.file);
        EXPECT_EQ(server.toStdString(), c.server);
        // a statement translated twice (a listing's own statement inside a sorted one) is kept
        EXPECT_EQ(translateSql(file, Engine::Sqlite), file) << c.in;
        // The first pass leaves upper(cast(name as text)) and "nulls first" behind; the second
        // must recognise both and add nothing.
        EXPECT_EQ(translateSql(server, Engine::PostgreSql), server) << c.in;
    }
}

// What the engines write differently, each a named function of the engine's dialect.
struct DialectCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    Engine engine;
    // Receives the dialect of the case's engine and returns the SQL that is compared with
    // expected.
    std::function<QString(const SqlDialect&)> write;
    const char* expected;
};

// Holds no state; it only ties the DialectCase values to the test below.
class SqlDialectWrites : public ::testing::TestWithParam<DialectCase> {};

TEST_P(SqlDialectWrites, TheEnginesOwnForm) {
    const DialectCase& c = GetParam();
    EXPECT_EQ(c.write(SqlDialect::of(c.engine)).toStdString(), c.expected);
}

// The arguments are the new table, the source and the sort column.
const auto distinctCopy = [](const SqlDialect& d) {
    return d.createDistinctCopy(QStringLiteral("tempinfo"), QStringLiteral("cf"),
                                QStringLiteral("b"));
};
// Copies the other way, from tempinfo back into cf.
const auto allRows = [](const SqlDialect& d) {
    return d.insertAllRows(QStringLiteral("cf"), QStringLiteral("tempinfo"), QStringLiteral("b"));
};
// The name has an upper-case letter and an embedded quote, so one call shows both case handling
// and the doubling of quotes.
const auto quotedMixedCase = [](const SqlDialect& d) {
    return d.quotedName(QStringLiteral("Email\"x"));
};
// A plain "=" gives null when either side is null, so two nulls would not count as equal.
const auto sameOrBothNull = [](const SqlDialect& d) {
    return d.nullSafeEquals(QStringLiteral("o.a"), QStringLiteral("cf.a"));
};
// Both expected functions turn a null into the text NULL instead of returning null.
const auto valueText = [](const SqlDialect& d) { return d.valueText(QStringLiteral("a")); };
// Joins the ascending and descending forms with a slash, so one case covers both.
const auto sortedEmptyFirst = [](const SqlDialect& d) {
    return d.emptyFirstDirection(true) + u'/' + d.emptyFirstDirection(false);
};

// Each lambda is listed once per engine, so a new dialect function needs two cases here. The last
// argument names the tests after DialectCase::name.
INSTANTIATE_TEST_SUITE_P(
    BothEngines, SqlDialectWrites,
    ::testing::Values(
        DialectCase{"FileDistinctCopy", Engine::Sqlite, distinctCopy,
                    "create table tempinfo as select distinct * from cf order by b"},
        // a server's row identity is no declared column: the copy declares its own
        DialectCase{"ServerDistinctCopyListsTheDeclaredColumns", Engine::PostgreSql, distinctCopy,
                    "create table tempinfo as select distinct \"a\", \"b\", \"c\", \"d\", "
                    "\"e\" from cf order by b"},
        DialectCase{"FileAllRows", Engine::Sqlite, allRows,
                    "insert into cf select * from tempinfo order by b"},
        DialectCase{"ServerAllRowsListTheDeclaredColumns", Engine::PostgreSql, allRows,
                    "insert into cf (\"a\", \"b\", \"c\", \"d\", \"e\") select \"a\", \"b\", "
                    "\"c\", \"d\", \"e\" from tempinfo order by b"},
        DialectCase{"FileQuotedNameKeepsCase", Engine::Sqlite, quotedMixedCase, "\"Email\"\"x\""},
        DialectCase{"ServerQuotedNameIsLowerCase", Engine::PostgreSql, quotedMixedCase,
                    "\"email\"\"x\""},
        DialectCase{"FileNullSafeEquals", Engine::Sqlite, sameOrBothNull, "o.a is cf.a"},
        DialectCase{"ServerNullSafeEquals", Engine::PostgreSql, sameOrBothNull,
                    "o.a is not distinct from cf.a"},
        DialectCase{"FileValueText", Engine::Sqlite, valueText, "quote(a)"},
        DialectCase{"ServerValueText", Engine::PostgreSql, valueText, "quote_nullable(a)"},
        DialectCase{"FileSortsEmptyValuesFirstByItself", Engine::Sqlite, sortedEmptyFirst,
                    "asc/desc"},
        DialectCase{"ServerIsToldToSortEmptyValuesFirst", Engine::PostgreSql, sortedEmptyFirst,
                    "asc nulls first/desc nulls last"}),
    [](const ::testing::TestParamInfo<DialectCase>& info) { return std::string(info.param.name); });
