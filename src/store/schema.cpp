#include "schema.h"

#include "sqldialect.h"
#include "textorder.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zlv {
namespace {

using T = FieldType;

FieldDef text(const char* name, int length = 0) {
    return {QString::fromUtf8(name), T::Text, length};
}
FieldDef memo(const char* name) {
    return {QString::fromUtf8(name), T::Memo, 0};
}
FieldDef date(const char* name) {
    return {QString::fromUtf8(name), T::Date, 0};
}
FieldDef of(const char* name, FieldType type) {
    return {QString::fromUtf8(name), type, 0};
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

QList<TableDef> buildTables() {
    QList<TableDef> t;
    t << TableDef{QStringLiteral("student"),
                  {text("stuid", 20),
                   text("name", 16),
                   text("性别", 2),
                   date("birth"),
                   date("addtime"),
                   text("籍贯", 50),
                   text("health", 10),
                   text("性格", 50),
                   text("学籍变更情况", 50),
                   date("changedate"),
                   text("家庭地址", 50),
                   text("奖惩备注", 50),
                   text("家庭电话", 50),
                   text("父亲姓名", 50),
                   of("父亲年龄", T::SmallInt),
                   text("父亲民族", 20),
                   text("父亲工作单位", 50),
                   text("父亲工作单位电话", 50),
                   text("父亲移动电话", 50),
                   text("母亲姓名", 50),
                   of("母亲年龄", T::SmallInt),
                   text("母亲民族", 20),
                   memo("特殊情况备注"),
                   memo("老师评语"),
                   text("班级id", 20),
                   text("民族", 16),
                   text("所在班级任职", 20),
                   text("所在班级", 50),
                   text("postcode", 6),
                   of("pic", T::Blob),
                   text("email", 40),
                   text("per_card", 10),
                   text("per_yes", 2),
                   text("per_id", 10),
                   memo("resume"),
                   of("年龄", T::SmallInt),
                   text("奖励级别", 50),
                   text("处罚级别", 50)},
                  names({"stuid", "per_card", "per_id"})};
    t << TableDef{QStringLiteral("tmp"),
                  {text("stuid", 20), text("per_name", 16), text("per_card", 10),
                   text("per_class", 20), text("per_id", 4), text("per_yes", 2),
                   text("per_kqid", 10)},
                  names({"stuid"})};
    t << TableDef{QStringLiteral("modhistory"),
                  {text("id"), text("modsorts"), date("date1"), date("date2"), text("unit"),
                   text("data1"), memo("remark")},
                  names({"id"})};
    t << TableDef{QStringLiteral("award"),
                  {text("id", 20), text("sorts", 20), date("date"), text("reason", 100),
                   date("cdate"), text("creason", 100), text("checkman", 20), text("remark", 200),
                   text("data1", 50), text("data2", 50), text("data3", 50)},
                  names({"id"})};
    t << TableDef{QStringLiteral("teachcase"),
                  {text("id"), text("caseid"), text("checkman"), text("modulename"),
                   text("testdesign"), text("expectresult"), text("testresult"),
                   text("caseimportant"), memo("testhistory")},
                  names({"id"})};
    t << TableDef{QStringLiteral("charge"),
                  {text("id", 20), date("handday"), text("chargeman", 20),
                   of("studycharge", T::Float), of("lifecharge", T::Float),
                   of("othercharge", T::Float), of("zacharge", T::Float),
                   of("backcharge", T::Float), text("getman", 20), text("remark", 100)},
                  names({"id", "handday"})};
    t << TableDef{QStringLiteral("teacherinfo"),
                  {text("teachid", 20),    text("name", 16),
                   text("sex", 2),         date("birth"),
                   of("pic", T::Blob),     text("native", 16),
                   text("nation", 16),     text("homephone", 20),
                   text("jobphone", 20),   text("Email", 50),
                   text("IM", 50),         text("mobile", 20),
                   text("college", 24),    text("major", 20),
                   date("graduatedate"),   date("addtime"),
                   memo("remark"),         text("duty", 16),
                   text("dept", 16),       text("teacsort", 10),
                   text("studylevel", 10), text("identitycard", 18),
                   text("techlevel", 10),  text("data1", 50),
                   text("data2", 50),      memo("lunwen"),
                   text("data3", 50),      text("political", 12),
                   text("kqid", 10),       text("kqnum", 6)},
                  names({"teachid", "kqnum", "kqid"})};
    t << TableDef{
        QStringLiteral("teachtmp"),
        {text("teachid"), text("per_name"), text("per_kqnum"), text("per_kqid"), text("per_id")},
        names({"teachid"})};
    t << TableDef{QStringLiteral("tawd"),
                  {text("id"), text("sorts"), date("date"), text("reason"), date("cdate"),
                   text("creason"), text("checkman"), memo("remark")},
                  names({"id"})};
    t << TableDef{QStringLiteral("jobhistory"),
                  {text("id"), text("modsorts"), date("date1"), date("date2"), text("unit"),
                   text("data1"), memo("remark")},
                  names({"id"})};
    t << TableDef{QStringLiteral("cf"),
                  {date("a"), date("b"), text("c", 50), text("d", 50), text("e", 50)},
                  // the times with their cards: a day's or a week's swipes read from the index
                  names({"c", "b,c"})};
    t << TableDef{QStringLiteral("teachkq"),
                  {date("yymmdd"), date("hhmmss"), text("cardnum"), text("eqipnum")},
                  names({"cardnum", "hhmmss"})};
    t << TableDef{QStringLiteral("class"),
                  {of("id", T::AutoInc), text("depid"), text("cname"), of("flag", T::Any),
                   of("pid", T::Integer), memo("descrp")},
                  {}};
    t << TableDef{
        QStringLiteral("nation"),
        {of("nationid", T::AutoInc), text("nation", 50), of("pid", T::SmallInt), text("data", 50)},
        {}};
    t << TableDef{
        QStringLiteral("duty"),
        {of("id", T::AutoInc), text("dutyname", 20), text("data", 50), of("pid", T::Integer)},
        {}};
    t << TableDef{QStringLiteral("build"),
                  {of("id", T::AutoInc), text("name"), of("special", T::Integer)},
                  {}};
    t << TableDef{QStringLiteral("notes"),
                  {date("date"), text("sort"), text("caption"), memo("comments")},
                  {}};
    TableDef dinner{QStringLiteral("dinner"), {date("setday"), date("endday")}, {}};
    for (const char* meal : {"b", "l", "s"})
        for (int day = 1; day <= 5; ++day)
            dinner.fields << FieldDef{QString::fromLatin1(meal) + QString::number(day), T::Memo, 0};
    t << dinner;
    t << TableDef{QStringLiteral("address"),
                  {text("name"), text("sex"), date("birth"), text("phone1"), text("mobile"),
                   text("qq"), text("email"), text("address"), memo("remark")},
                  {}};
    t << TableDef{QStringLiteral("buy"),
                  {text("id"), text("bname"), text("sorts"), text("fashion"), text("bnum"),
                   text("bman"), date("bdate"), text("billno"), text("price"), text("corp"),
                   text("corpphone"), text("breason"), text("baddress"), memo("remark")},
                  {}};
    t << TableDef{QStringLiteral("repair"),
                  {text("id", 20), text("rname", 40), text("rsorts", 20), text("fashion", 20),
                   of("bnum", T::Integer), date("bdate"), text("billno", 50), text("bman", 20),
                   text("baddress", 50), text("price", 10), text("corp", 20), text("corpphone", 20),
                   text("breason", 50), text("remark", 100), date("wdate"), text("data1", 50),
                   text("data2", 50), text("data3", 50)},
                  {}};
    t << TableDef{QStringLiteral("user"),
                  {of("id", T::Integer), text("username", 20), text("realname", 20),
                   text("password", 50), text("note", 50), of("isadmin", T::Boolean)},
                  {}};
    t << TableDef{
        QStringLiteral("basic"),
        {text("productname"), text("customercompany"), text("equipip"), text("equipport")},
        {}};
    return t;
}

QString sqlType(FieldType type) {
    switch (type) {
    case T::SmallInt:
    case T::Integer:
    case T::Boolean:
        return QStringLiteral("INTEGER");
    case T::AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case T::Float:
        return QStringLiteral("REAL");
    case T::Blob:
        return QStringLiteral("BLOB");
    case T::Any:
        return {};
    default:
        return QStringLiteral("TEXT");
    }
}

QString serverType(FieldType type) {
    switch (type) {
    case T::SmallInt:
    case T::Integer:
    case T::Boolean:
        return QStringLiteral("integer");
    case T::AutoInc:
        return QStringLiteral("integer generated by default as identity primary key");
    case T::Float:
        return QStringLiteral("double precision");
    case T::Blob:
        return QStringLiteral("bytea");
    default:
        return QStringLiteral("text");
    }
}

// The office's text order for text columns on a server whose PostgreSQL has ICU; without it the
// database's own order (a Chinese locale orders by pinyin too).
QString serverTextCollation(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select 1 from pg_collation where collname = ?"));
    query.addBindValue(QString::fromLatin1(kServerTextCollation));
    if (!query.exec() || !query.next())
        return {};
    return QStringLiteral(" collate \"%1\"").arg(QString::fromLatin1(kServerTextCollation));
}

// The declared indexes, each as its name and its table with the columns it covers.
struct IndexDef {
    QString name;
    QString on;
};

QList<IndexDef> declaredIndexes(Engine engine) {
    QList<IndexDef> indexes;
    for (const TableDef& table : schemaTables()) {
        for (const QString& index : table.indexedColumns) {
            const QStringList columns = index.split(u',');
            QStringList quotedColumns;
            for (const QString& column : columns)
                quotedColumns << quotedIdentifier(column, engine);
            indexes << IndexDef{
                quotedIdentifier(QStringLiteral("ix_%1_%2").arg(table.name, columns.join(u'_')),
                                 engine),
                QStringLiteral("%1 (%2)").arg(quotedIdentifier(table.name, engine),
                                              quotedColumns.join(QStringLiteral(", ")))};
        }
    }
    return indexes;
}

// Every declared index; an index the file already has is left as it is.
QStringList indexStatements(Engine engine) {
    QStringList statements;
    for (const IndexDef& index : declaredIndexes(engine))
        statements
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(index.name, index.on);
    return statements;
}

QString execAll(QSqlDatabase& db, const QStringList& statements) {
    QSqlQuery query(db);
    for (const QString& statement : statements)
        if (!query.exec(statement))
            return query.lastError().text();
    return {};
}

} // namespace

const FieldDef* TableDef::field(const QString& column) const {
    for (const FieldDef& f : fields)
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QList<TableDef>& schemaTables() {
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef* schemaTable(const QString& name) {
    QString bare = name;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    for (const TableDef& t : schemaTables())
        if (t.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

FieldDefs tableFields(const QString& table) {
    const TableDef* def = schemaTable(table);
    return def ? def->fields : FieldDefs{};
}

QString createSchema(QSqlDatabase& db, Engine engine) {
    const bool server = engine == Engine::PostgreSql;
    auto name = [engine](const QString& n) { return quotedIdentifier(n, engine); };
    const QString textCollation = server ? serverTextCollation(db) : QString();
    auto type = [&](const FieldDef& f) {
        return server ? serverType(f.type) + (f.isText() ? textCollation : QString())
                      : sqlType(f.type);
    };
    QStringList statements;
    for (const TableDef& table : schemaTables()) {
        QStringList columns;
        for (const FieldDef& f : table.fields)
            columns << (name(f.name) + u' ' + type(f)).trimmed();
        if (server)
            columns << QStringLiteral("rowid bigint generated always as identity unique");
        statements << QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(name(table.name), columns.join(QStringLiteral(", ")));
    }
    statements << indexStatements(engine);
    statements << QStringLiteral("INSERT INTO basic (productname, customercompany, equipip, "
                                 "equipport) VALUES ('ZLV', '', '192.168.1.200', '5000')");
    return execAll(db, statements);
}

QString ensureIndexes(QSqlDatabase& db, Engine engine) {
    return execAll(db, indexStatements(engine));
}

QString dropIndexes(QSqlDatabase& db, Engine engine) {
    QStringList statements;
    for (const IndexDef& index : declaredIndexes(engine))
        statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(index.name);
    return execAll(db, statements);
}

} // namespace zlv
