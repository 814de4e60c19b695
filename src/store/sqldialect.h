#pragma once

#include <QString>

namespace zlv {

// Turns the statements the program is written in into the database engine's SQL.
// Every statement the system runs passes through here, so another engine is one place away.
//  - date constants between '#' become text constants "yyyy-MM-dd HH:mm:ss";
//  - "like" patterns in double quotes become string literals;
//  - "delete * from" becomes "delete from";
//  - "select distinct * into T from S ..." becomes "create table T as select distinct * from S
//  ...";
//  - "[user]" and other bracketed names are kept: the engine reads them as quoted names.
// Text inside single-quoted literals is never touched.
QString translateSql(const QString& statement);

// A "like ? escape '\\'" pattern that finds the text anywhere: the text's own '%', '_' and '\\'
// match literally.
QString likeContaining(const QString& text);

// A condition that the column's text equals one bound value, ignoring letter case, as text
// comparisons of the stored format always did: "upper(column) = upper(?)". The column is an
// expression as written in the statement ("a.getman", "[所在班级]").
QString equalsIgnoringCase(const QString& column);

// A date/time constant as stored: "yyyy-MM-dd HH:mm:ss". Empty for an unreadable text.
QString normaliseDateConstant(const QString& text);

} // namespace zlv
