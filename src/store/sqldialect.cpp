#include "sqldialect.h"

#include "schema.h"
#include "textorder.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace zlv {
namespace {

const QString kStoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString singleQuoted(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// True when the last word before position `pos` (ignoring blanks) is "like".
bool followsLike(const QString& out) {
    static const QRegularExpression like(QStringLiteral("\\blike\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return like.match(out).hasMatch();
}

QString rewriteStatementShape(QString sql) {
    static const QRegularExpression deleteStar(QStringLiteral("^\\s*delete\\s+\\*\\s+from\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    sql.replace(deleteStar, QStringLiteral("delete from"));

    static const QRegularExpression selectInto(
        QStringLiteral(
            "^\\s*select\\s+(distinct\\s+)?(.*?)\\s+into\\s+(\\[[^\\]]+\\]|\\S+)\\s+from\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = selectInto.match(sql);
    if (m.hasMatch()) {
        sql = QStringLiteral("create table %1 as select %2%3 from")
                  .arg(m.captured(3), m.captured(1), m.captured(2)) +
              sql.mid(m.capturedEnd());
    }
    return sql;
}

// Applies `rewrite` to the parts of a statement outside single-quoted literals.
template <typename Rewrite> QString outsideLiterals(const QString& sql, Rewrite rewrite) {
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

// The declared columns of a table, quoted for the server; empty for a table the schema lacks.
QString serverColumnList(const QString& table) {
    QStringList columns;
    for (const FieldDef& f : tableFields(QString(table).remove(u'"')))
        columns << quotedIdentifier(f.name, Engine::PostgreSql);
    return columns.join(QStringLiteral(", "));
}

QString serverNamesAndOperators(const QString& part) {
    static const QRegularExpression name(QStringLiteral("\\[([^\\]]+)\\]|\"((?:[^\"]|\"\")*)\""));
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(part); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(part).mid(last, m.capturedStart() - last);
        out += quotedIdentifier(
            m.hasCaptured(1) && !m.captured(1).isEmpty()
                ? m.captured(1)
                : m.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\"")),
            Engine::PostgreSql);
        last = m.capturedEnd();
    }
    out += QStringView(part).mid(last);

    static const QRegularExpression like(QStringLiteral("(\\s+not)?\\s+like\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    out.replace(like, QStringLiteral("::text\\1 ilike"));
    static const QRegularExpression upper(QStringLiteral("\\bupper\\s*\\(([^()]+)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    out.replace(upper, QStringLiteral("upper(cast(\\1 as text))"));
    return out;
}

QString serverStatementShape(QString sql) {
    // a table copied with "*": the declared columns, never the row identity
    static const QRegularExpression createAs(
        QStringLiteral("^(\\s*create\\s+table\\s+\\S+\\s+as\\s+select\\s+(?:distinct\\s+)?)\\*(\\s+"
                       "from\\s+(\\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = createAs.match(sql); m.hasMatch()) {
        if (const QString columns = serverColumnList(m.captured(3)); !columns.isEmpty())
            return m.captured(1) + columns + m.captured(2) + sql.mid(m.capturedEnd());
    }
    static const QRegularExpression insertSelect(
        QStringLiteral("^(\\s*insert\\s+into\\s+(\\S+))(\\s+select\\s+)\\*(\\s+from\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = insertSelect.match(sql); m.hasMatch()) {
        if (const QString columns = serverColumnList(m.captured(2)); !columns.isEmpty())
            return m.captured(1) + QStringLiteral(" (") + columns + u')' + m.captured(3) + columns +
                   m.captured(4) + sql.mid(m.capturedEnd());
    }
    return sql;
}

// True for a name that some table declares as a text column.
bool isTextColumn(const QString& name) {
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

// One term of an "order by" list in the office's text order when it names a text column: the
// file's collation, and on a server empty values first as on the file. Other terms (dates,
// numbers, expressions) keep the engine's order, and the indexes that give it.
QString inTextOrder(const QString& term, Engine engine) {
    static const QRegularExpression column(
        QStringLiteral("^(\\s*(?:\\w+\\.)?(\\[[^\\]]+\\]|\"[^\"]+\"|\\w+))(?:\\s+(asc|desc))?(\\s+"
                       "nulls\\s+(?:first|last))?(\\s*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = column.match(term);
    if (!m.hasMatch() || !isTextColumn(m.captured(2).remove(u'[').remove(u']').remove(u'"')))
        return term;
    const bool descending = m.captured(3).compare(u"desc", Qt::CaseInsensitive) == 0;
    const QString direction = m.captured(3).isEmpty() ? QString() : u' ' + m.captured(3);
    if (engine == Engine::Sqlite)
        return m.captured(1) + QStringLiteral(" collate ") +
               QString::fromLatin1(kFileTextCollation) + direction + m.captured(4) + m.captured(5);
    const QString nulls = m.captured(4).isEmpty() ? (descending ? QStringLiteral(" nulls last")
                                                                : QStringLiteral(" nulls first"))
                                                  : m.captured(4);
    return m.captured(1) + direction + nulls + m.captured(5);
}

// Every "order by" list of a part of a statement (outside literals), term by term. A list ends
// at the end of its (sub)query: a closing bracket, "limit" or "offset".
QString orderListsInTextOrder(const QString& part, Engine engine) {
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listEnd(QStringLiteral("\\s+(limit|offset)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = orderBy.globalMatch(part); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() < last)
            continue;
        out += QStringView(part).mid(last, m.capturedEnd() - last);
        qsizetype termStart = m.capturedEnd();
        qsizetype i = termStart;
        int depth = 0;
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
                out += inTextOrder(part.mid(termStart, i - termStart), engine) + u',';
                termStart = i + 1;
            }
        }
        out += inTextOrder(part.mid(termStart, i - termStart), engine);
        last = i;
    }
    out += QStringView(part).mid(last);
    return out;
}

} // namespace

QString likeContaining(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString quotedIdentifier(const QString& name, Engine engine) {
    const QString stored = engine == Engine::PostgreSql ? name.toLower() : name;
    return u'"' + QString(stored).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString equalsIgnoringCase(const QString& column) {
    return QStringLiteral("upper(%1) = upper(?)").arg(column);
}

QString normaliseDateConstant(const QString& text) {
    const QString t = text.trimmed();
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s", "yyyy-M-d H:m",   "yyyy-M-d",     "yyyy/M/d H:m:s",
        "yyyy/M/d H:m",        "yyyy/M/d",       "M/d/yyyy H:m:s", "M/d/yyyy H:m", "M/d/yyyy"};
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt.toString(kStoredFormat);
    }
    return {};
}

QString translateSql(const QString& statement, Engine engine) {
    QString out;
    out.reserve(statement.size() + 16);
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        if (c == u'\'') { // copy a literal whole, '' included
            qsizetype j = i + 1;
            while (j < n) {
                if (statement.at(j) == u'\'') {
                    if (j + 1 < n && statement.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += statement.mid(i, j - i + 1);
            i = j;
        } else if (c == u'#') {
            const qsizetype close = statement.indexOf(u'#', i + 1);
            const QString constant =
                close > i ? normaliseDateConstant(statement.mid(i + 1, close - i - 1)) : QString();
            if (constant.isEmpty()) {
                out += c;
            } else {
                out += singleQuoted(constant);
                i = close;
            }
        } else if (c == u'"' && followsLike(out)) {
            const qsizetype close = statement.indexOf(u'"', i + 1);
            if (close < 0) {
                out += statement.mid(i);
                break;
            }
            out += singleQuoted(statement.mid(i + 1, close - i - 1));
            i = close;
        } else {
            out += c;
        }
    }
    const QString shaped =
        outsideLiterals(rewriteStatementShape(out), [engine](const QString& part) {
            return orderListsInTextOrder(part, engine);
        });
    if (engine == Engine::Sqlite)
        return shaped;
    return serverStatementShape(outsideLiterals(shaped, serverNamesAndOperators));
}

} // namespace zlv
