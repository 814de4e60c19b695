#include "store/sqldialect.h"

#include <gtest/gtest.h>

using namespace zlv;

TEST(SqlDialect, TranslatesTheStatementsTheProgramIsWrittenIn) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"select * from cf where a >= #2024-03-01# and a <= #2024-3-9 12:30:00#",
         "select * from cf where a >= '2024-03-01 00:00:00' and a <= '2024-03-09 12:30:00'"},
        {"select * from cf where a = #03/15/2024#",
         "select * from cf where a = '2024-03-15 00:00:00'"},
        {"select * from student where name like \"%张%\"",
         "select * from student where name like '%张%'"},
        {"select * from student where name like \"%a'b%\"",
         "select * from student where name like '%a''b%'"},
        {"delete * from tmp where stuid = ?", "delete from tmp where stuid = ?"},
        {"select distinct * into tempinfo from cf order by b",
         "create table tempinfo as select distinct * from cf order by b"},
        {"drop table tempinfo", "drop table tempinfo"},
        {"select * from [user]", "select * from [user]"},
        {"select '#1#', \"x\" from t where c = 'like \"a\"'",
         "select '#1#', \"x\" from t where c = 'like \"a\"'"},
        {"select * from t where c = '#2024-01-01#'", "select * from t where c = '#2024-01-01#'"},
        {"select # from t", "select # from t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateSql(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SqlDialect, ContainsPatternsMatchWildcardsLiterally) {
    EXPECT_EQ(likeContaining(QStringLiteral("a%b_c\\d'")), QStringLiteral("%a\\%b\\_c\\\\d'%"));
}
