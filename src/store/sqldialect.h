#pragma once

#include "databasetarget.h"

#include <QString>

namespace zlv {

// Turns the statements the program is written in into the database engine's SQL.
// Every statement the system runs passes through here, so another engine is one place away.
//  - date constants between '#' become text constants "yyyy-MM-dd HH:mm:ss";
//  - "like" patterns in double quotes become string literals;
//  - "delete * from" becomes "delete from";
//  - "select distinct * into T from S ..." becomes "create table T as select distinct * from S
//  ...";
//  - "[user]" and other bracketed names are kept: the engine reads them as quoted names;
//  - an "order by" term naming a text column orders in the office's text order (textorder.h):
//    "collate pinyin" on the file; on a server the columns have the collation, and the term
//    puts empty values first ("nulls first", descending "nulls last") as the file does.
// For PostgreSQL besides:
//  - bracketed and double-quoted names become lower-case quoted names (the server's tables are
//    created in lower case, so quoted and unquoted names meet);
//  - "like" compares the text form ignoring letter case ("::text ilike"), as the file does;
//  - "upper(x)" reads x as text, so numbers compare as they do in the file;
//  - a "*" copied from one table into another lists the declared columns, leaving out the
//    server's row identity column "rowid".
// Text inside single-quoted literals is never touched.
QString translateSql(const QString& statement, Engine engine = Engine::Sqlite);

// A "like ? escape '\\'" pattern that finds the text anywhere: the text's own '%', '_' and '\\'
// match literally.
QString likeContaining(const QString& text);

// A condition that the column's text equals one bound value, ignoring letter case, as text
// comparisons of the stored format always did: "upper(column) = upper(?)". The column is an
// expression as written in the statement ("a.getman", "[所在班级]").
QString equalsIgnoringCase(const QString& column);

// A table or column name as a quoted name: "name", with a '"' inside written twice. The server's
// tables are created in lower case, so for it the name is lower-cased, meeting the unquoted names
// of statements.
QString quotedIdentifier(const QString& name, Engine engine = Engine::Sqlite);

// A date/time constant as stored: "yyyy-MM-dd HH:mm:ss". Empty for an unreadable text.
QString normaliseDateConstant(const QString& text);

} // namespace zlv
