#pragma once

#include "databasetarget.h"

#include <QString>
#include <functional>

namespace zlv {

class SqlDialect;

// Statements are written once for both engines, with bracketed names, "like" and "order by" lists
// naming columns, in every part of the program; what the engines read differently there is
// rewritten by the dialect's translate() rather than in each statement:
//  - "[user]" and other bracketed names are kept on the file: it reads them as quoted names;
//  - an "order by" term naming a text column orders in the office's text order (textorder.h),
//    as SqlDialect::textOrderTerm() writes it;
// and on a server (caseInsensitiveNamesAndComparisons):
//  - bracketed and double-quoted names become lower-case quoted names (the server's tables are
//    created in lower case, so quoted and unquoted names meet);
//  - "like" compares the text form ignoring letter case ("::text ilike"), as the file does;
//  - "upper(x)" reads x as text, so numbers compare as they do in the file.
// Text inside single-quoted literals is never touched. Everything else that differs between the
// engines is a named function of SqlDialect.
QString translateSql(const QString& statement, Engine engine = Engine::Sqlite);

// The parts of a statement outside single-quoted literals, each passed through `rewrite`.
QString outsideLiterals(const QString& sql, const std::function<QString(const QString&)>& rewrite);
// Every "order by" list of a part of a statement, each term naming a text column written by
// dialect.textOrderTerm(). A list ends at the end of its (sub)query: a closing bracket, "limit"
// or "offset".
QString orderListsInTextOrder(const QString& part, const SqlDialect& dialect);
// Names, "like" and "upper" of a part of a statement as the server reads them alike with the
// file (see above).
QString caseInsensitiveNamesAndComparisons(const QString& part);

} // namespace zlv
