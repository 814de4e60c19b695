/*
 * Builds the SQL text behind a dataset's reads, sorts and stores by splicing and joining strings;
 * it runs no statement itself. Reading helpers edit a given select in place after finding where
 * its list begins, or wrap it whole as a derived table, while the writing helpers compose
 * statements from table and column names. Values appear as ? marks, so a caller must bind them in
 * the order the text lists them. Rows are addressed by rowid throughout, which lets a row read
 * through one statement be updated, removed or looked up by another.
 */
#include "datasetstatement.h"

#include "database.h"
#include "rowsnapshot.h"
#include "schema.h"
#include "sqldialect.h"

#include <QRegularExpression>
#include <algorithm>

namespace zlv {

QString rowIdentityColumn() {
    return QStringLiteral("__rowid");
}

// Statements are written in the program's dialect, the file's quoting; the server's dialect
// lower-cases quoted names when it translates them.
QString quotedName(const QString& name) {
    return name.startsWith(u'[') ? name : SqlDialect::of(Engine::Sqlite).quotedName(name);
}

// Both brackets must be there: "[a]" gives "a", while "[a" comes back as it is.
QString bareName(const QString& name) {
    if (name.startsWith(u'[') && name.endsWith(u']'))
        return name.mid(1, name.size() - 2);
    return name;
}

namespace {

// Where a statement's select list starts: after its leading "select" and the blanks after it;
// 0 when it does not start so.
qsizetype selectListStart(const QString& statement) {
    static const QLatin1StringView select("select");
    qsizetype at = 0;
    while (at < statement.size() && statement.at(at).isSpace())
        ++at;
    if (!QStringView(statement).mid(at).startsWith(select, Qt::CaseInsensitive))
        return 0;
    at += select.size();
    // At least one blank must follow the keyword, so "selected" and "select*" give 0. "select *
    // from t" gives 6 here and returns 7; a real position is never 0, which leaves 0 free to mean
    // no select.
    const qsizetype keywordEnd = at;
    while (at < statement.size() && statement.at(at).isSpace())
        ++at;
    return at == keywordEnd ? 0 : at;
}

} // namespace

// With qualifier "a", "select a.x from charge a" becomes "select a.rowid AS __rowid, a.x from
// charge a", plus " order by a.rowid" where the dialect does not keep the written order.
QString withRowIdentity(const QString& statement, const QString& qualifier,
                        const SqlDialect& dialect) {
    const qsizetype selected = selectListStart(statement);
    if (selected == 0)
        return {};
    static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // No parenthesis or quote may follow up to the end, so an "order by" inside a subselect,
    // closed by its ")", is not taken for the outer one and extended.
    static const QRegularExpression closingOrder(QStringLiteral("\\border\\s+by\\b[^()']*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The tie-breaker is appended at the very end; after a "limit" it would land in the limit
    // clause instead of the order, so such a statement keeps its text.
    static const QRegularExpression limited(QStringLiteral("\\blimit\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString inAddedOrder;
    if (!dialect.keepsWrittenOrder() && !ordered.match(statement).hasMatch())
        inAddedOrder = QStringLiteral(" order by ") + qualifier + QStringLiteral(".rowid");
    else if (!dialect.keepsWrittenOrder() && closingOrder.match(statement).hasMatch() &&
             !limited.match(statement).hasMatch())
        inAddedOrder = QStringLiteral(", ") + qualifier + QStringLiteral(".rowid");
    return statement.left(selected) + qualifier + QStringLiteral(".rowid AS ") +
           rowIdentityColumn() + QStringLiteral(", ") + statement.mid(selected) + inAddedOrder;
}

// Must run before withRowIdentity: once the identity leads the list, the list no longer starts
// with "*". With columns a, b (a blob) and c, and readAtOpening naming a, "select * from t" reads
// a and whether b is null; the plan gets b under presence, c under later and all three under all.
// A statement returned unchanged leaves the plan untouched.
QString withColumnsAtOpening(Database& db, const QString& statement, const QString& table,
                             const QStringList& readAtOpening, ColumnsAtOpening* plan) {
    const qsizetype selected = selectListStart(statement);
    const bool selectsAll = selected > 0 && statement.mid(selected, 2).size() == 2 &&
                            statement.at(selected) == u'*' && statement.at(selected + 1).isSpace();
    const TableDef* def = schemaTable(table);
    if (!selectsAll || !def ||
        (readAtOpening.isEmpty() &&
         std::none_of(def->fields.cbegin(), def->fields.cend(),
                      [](const FieldDef& f) { return f.type == FieldType::Blob; })))
        return statement;
    QStringList columns;
    for (const QString& column : db.columnsOf(def->name)) {
        const FieldDef* field = def->field(column);
        plan->all << column;
        // Tested before readAtOpening, so a blob named there still yields its presence alone. The
        // alias keeps the column's own name, so it is found under the same name as the value it
        // stands for.
        if (field && field->type == FieldType::Blob) {
            columns << QStringLiteral("(%1 is not null) AS %1").arg(quotedName(column));
            plan->presence << column;
        } else if (!readAtOpening.isEmpty() &&
                   !readAtOpening.contains(column, Qt::CaseInsensitive)) {
            plan->later << column;
        } else {
            columns << quotedName(column);
        }
    }
    return statement.left(selected) + columns.join(QStringLiteral(", ")) +
           statement.mid(selected + 1);
}

// When both columns are named, the key's value is bound first, then the filter's.
QString tableRowsStatement(const QString& table, const QString& keyColumn,
                           const QString& filterColumn, const SqlDialect& dialect) {
    QStringList where;
    if (!keyColumn.isEmpty())
        where << quotedName(keyColumn) + QStringLiteral(" = ?");
    if (!filterColumn.isEmpty())
        where << quotedName(filterColumn) + QStringLiteral(" = ?");
    QString sql =
        QStringLiteral("select rowid AS %1, * from %2").arg(rowIdentityColumn(), quotedName(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    if (!keyColumn.isEmpty())
        sql += QStringLiteral(" order by ") + quotedName(keyColumn);
    // Every row of a detail shares the key value, so ordering by it alone settles nothing; rowid
    // does. Without a key there is no order clause to extend, and a full one is written.
    if (!dialect.keepsWrittenOrder())
        sql += keyColumn.isEmpty() ? QStringLiteral(" order by rowid") : QStringLiteral(", rowid");
    return sql;
}

// The identity comes first in each result row because "in" promises neither the order of the bound
// identities nor a row for each of them; values are matched to rows by it. Three rows give "in
// (?,?,?)".
QString laterValuesStatement(const QString& table, const QStringList& columns, int rows) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedName(column);
    const QString where = rows < 0 ? QString()
                                   : QStringLiteral(" where rowid in (%1)")
                                         .arg(QStringList(rows, QStringLiteral("?")).join(u','));
    return QStringLiteral("select rowid, %1 from %2%3")
        .arg(quoted.join(QStringLiteral(", ")), quotedName(table), where);
}

QString rowValueStatement(const QString& table, const QString& column) {
    return QStringLiteral("select %1 from %2 where rowid = ?")
        .arg(quotedName(column), quotedName(table));
}

QString sortedStatement(const QString& statement, const QStringList& columns, const QString& column,
                        bool ascending, const SqlDialect& dialect) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quotedName(c);
    const QString direction = dialect.emptyFirstDirection(ascending);
    // Values 2, 1, 2 at positions 1, 2, 3 come out ascending as positions 2, 1, 3 and descending
    // as 1, 3, 2: __position ascends either way. Naming the columns keeps it out of the result, so
    // a sorted statement can be wrapped again. All arguments go in one arg call, so a "%1" inside
    // the embedded statement is not replaced.
    return QStringLiteral("select %1 from (select *, row_number() over () AS __position from (%2) "
                          "as unsorted) as numbered order by %3 %4, __position")
        .arg(quoted.join(QStringLiteral(", ")), statement, quotedName(column), direction);
}

// Bound values go new values first, then the identity, then the unchanged ones; columns must not
// be empty. The comparison is null-safe because a plain "=" is never true for null, and a row with
// an empty unchanged column would then not match.
QString updateStatement(const QString& table, const QStringList& columns,
                        const QStringList& unchanged, const SqlDialect& dialect) {
    QStringList set;
    for (const QString& column : columns)
        set << quotedName(column) + QStringLiteral(" = ?");
    QStringList where{QStringLiteral("rowid = ?")};
    for (const QString& column : unchanged)
        where << dialect.nullSafeEquals(quotedName(column), QStringLiteral("?"));
    return QStringLiteral("update %1 set %2 where %3")
        .arg(quotedName(table), set.join(QStringLiteral(", ")),
             where.join(QStringLiteral(" and ")));
}

QString insertStatement(const QString& table, const QStringList& columns,
                        const QStringList& returned) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedName(column);
    // With no columns, "() values ()" is not valid SQLite, hence the separate form that binds
    // nothing.
    QString sql =
        columns.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(quotedName(table))
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(quotedName(table), quoted.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QStringList returning;
    for (const QString& column : returned)
        returning << (column == u"rowid" ? column : quotedName(column));
    if (!returning.isEmpty())
        sql += QStringLiteral(" returning ") + returning.join(u',');
    return sql;
}

QString deleteStatement(const QString& table) {
    return QStringLiteral("delete from %1 where rowid = ?").arg(quotedName(table));
}

// A count yields one row even when the identity is gone, so a missing row reads as 0 rather than
// as an empty result.
QString rowExistsStatement(const QString& table) {
    return QStringLiteral("select count(*) from %1 where rowid = ?").arg(quotedName(table));
}

} // namespace zlv
