/*
 * Rewrites SQL text by pattern matching rather than by parsing it. outsideLiterals() cuts a
 * statement at its single-quoted literals and hands the pieces between them to a callback;
 * orderListsInTextOrder() and caseInsensitiveNamesAndComparisons() each take a piece of a
 * statement and return it rewritten. Which order terms change depends on the schema's text
 * columns, and how they are written depends on the SqlDialect passed in. translateSql() leaves the
 * choice of steps to the engine's dialect.
 */
#include "sqltranslation.h"

#include "schema.h"
#include "sqldialect.h"

#include <QRegularExpression>
#include <QSet>

namespace zlv {
namespace {

// True for a name that some table declares as a text column.
bool isTextColumn(const QString& name) {
    // Built from the schema on the first call and kept. The table is not looked at, so a name that
    // is text in one table counts as text wherever it is ordered by.
    static const QSet<QString> names = [] {
        QSet<QString> texts;
        for (const TableDef& table : schemaTables())
            for (const FieldDef& f : table.fields)
                if (f.isText())
                    texts.insert(f.name.toLower());
        return texts;
    }();
    return names.contains(name.toLower());
}

// One term of an "order by" list in the office's text order when it names a text column. Other
// terms (dates, numbers, expressions) keep the engine's order, and the indexes that give it.
QString inTextOrder(const QString& term, const SqlDialect& dialect) {
    // Group 1 is the column with its table prefix, 2 the bare name, 3 the direction, 4 the nulls
    // clause and 5 trailing space. "a.name desc" gives "a.name", "name" and "desc"; a term such as
    // "x + 1" does not match and comes back unchanged.
    static const QRegularExpression column(
        QStringLiteral("^(\\s*(?:\\w+\\.)?(\\[[^\\]]+\\]|\"[^\"]+\"|\\w+))(?:\\s+(asc|desc))?(\\s+"
                       "nulls\\s+(?:first|last))?(\\s*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = column.match(term);
    if (!m.hasMatch() || !isTextColumn(m.captured(2).remove(u'[').remove(u']').remove(u'"')))
        return term;
    const bool descending = m.captured(3).compare(u"desc", Qt::CaseInsensitive) == 0;
    return dialect.textOrderTerm(m.captured(1), m.captured(3), descending, m.captured(4)) +
           m.captured(5);
}

} // namespace

QString outsideLiterals(const QString& sql, const std::function<QString(const QString&)>& rewrite) {
    QString out;
    qsizetype start = 0;
    const qsizetype n = sql.size();
    while (start < n) {
        qsizetype quote = sql.indexOf(u'\'', start);
        if (quote < 0)
            quote = n;
        out += rewrite(sql.mid(start, quote - start));
        if (quote >= n)
            break;
        // Finds the closing quote; a doubled quote is part of the literal, so 'it''s' is copied as
        // one piece. Without a closing quote, end reaches n and the rest is copied as it stands.
        qsizetype end = quote + 1;
        while (end < n) {
            if (sql.at(end) == u'\'') {
                if (end + 1 < n && sql.at(end + 1) == u'\'') {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        out += sql.mid(quote, end - quote + 1);
        start = end + 1;
    }
    return out;
}

QString orderListsInTextOrder(const QString& part, const SqlDialect& dialect) {
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listEnd(QStringLiteral("\\s+(limit|offset)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = orderBy.globalMatch(part); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An "order by" nested in brackets inside the list just handled was already copied with
        // its term; handling it again would repeat text.
        if (m.capturedStart() < last)
            continue;
        out += QStringView(part).mid(last, m.capturedEnd() - last);
        qsizetype termStart = m.capturedEnd();
        qsizetype i = termStart;
        int depth = 0;
        // Commas and list ends count at depth 0 alone. In "(select id from student order by name,
        // id) x" the closing bracket belongs to one opened before the list, so depth is still 0
        // there and the list ends.
        for (; i < part.size(); ++i) {
            const QChar c = part.at(i);
            if (depth == 0 &&
                (c == u')' || listEnd
                                  .match(part, i, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption)
                                  .hasMatch()))
                break;
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (c == u',' && depth == 0) {
                out += inTextOrder(part.mid(termStart, i - termStart), dialect) + u',';
                termStart = i + 1;
            }
        }
        out += inTextOrder(part.mid(termStart, i - termStart), dialect);
        last = i;
    }
    out += QStringView(part).mid(last);
    return out;
}

QString caseInsensitiveNamesAndComparisons(const QString& part) {
    const SqlDialect& server = SqlDialect::of(Engine::PostgreSql);
    static const QRegularExpression name(QStringLiteral("\\[([^\\]]+)\\]|\"((?:[^\"]|\"\")*)\""));
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(part); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(part).mid(last, m.capturedStart() - last);
        out += server.quotedName(
            m.hasCaptured(1) && !m.captured(1).isEmpty()
                ? m.captured(1)
                : m.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        last = m.capturedEnd();
    }
    out += QStringView(part).mid(last);

    static const QRegularExpression like(QStringLiteral("(\\s+not)?\\s+like\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The optional "not" is carried over as group 1: "name not like" becomes "name::text not
    // ilike".
    out.replace(like, QStringLiteral("::text\\1 ilike"));
    static const QRegularExpression upper(QStringLiteral("\\bupper\\s*\\(([^()]+)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // An argument that holds brackets itself does not match and stays as written; upper(id)
    // becomes upper(cast(id as text)).
    out.replace(upper, QStringLiteral("upper(cast(\\1 as text))"));
    return out;
}

QString translateSql(const QString& statement, Engine engine) {
    return SqlDialect::of(engine).translate(statement);
}

} // namespace zlv
