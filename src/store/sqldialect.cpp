#include "sqldialect.h"

#include <QDateTime>
#include <QRegularExpression>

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

} // namespace

QString likeContaining(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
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

QString translateSql(const QString& statement) {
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
    return rewriteStatementShape(out);
}

} // namespace zlv
