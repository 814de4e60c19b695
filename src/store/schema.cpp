#include "schema.h"

#include "sqldialect.h"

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

// Every table with its columns and the columns it is indexed on. Many stored names are older
// than this program and do not say what they hold; the comments do.
QList<TableDef> buildTables() {
    QList<TableDef> t;
    t << TableDef{QStringLiteral("student"),
                  {text("stuid", 20), // student number, the key other tables refer to
                   text("name", 16),
                   text("性别", 2),
                   date("birth"),
                   date("addtime"), // date of entry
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
                   text("父亲民族", 20), // not the father's: the enrolment status ("在园状态")
                   text("父亲工作单位", 50),
                   text("父亲工作单位电话", 50),
                   text("父亲移动电话", 50),
                   text("母亲姓名", 50),
                   of("母亲年龄", T::SmallInt),
                   text("母亲民族", 20),
                   memo("特殊情况备注"),
                   memo("老师评语"),
                   text("班级id", 20), // class number, searched but never written
                   text("民族", 16),
                   text("所在班级任职", 20),
                   text("所在班级", 50), // the class's cname
                   text("postcode", 6),
                   of("pic", T::Blob),
                   text("email", 40),
                   text("per_card", 10), // pick-up card number, what cf.c holds
                   text("per_yes", 2),   // never written
                   text("per_id", 10),   // pick-up card ID number
                   memo("resume"),       // introduction of the child
                   of("年龄", T::SmallInt),
                   text("奖励级别", 50),
                   text("处罚级别", 50)},
                  names({"stuid", "per_card", "per_id"})};
    // the children's card register: a row per stored child, with a slot number given once
    t << TableDef{QStringLiteral("tmp"),
                  {text("stuid", 20), text("per_name", 16),
                   text("per_card", 10),  // the child's per_card
                   text("per_class", 20), // the child's class, or "未分班"
                   text("per_id", 4),     // the slot: four digits, unlike the child's per_id
                   text("per_yes", 2),    // "N" from the start, never changed
                   text("per_kqid", 10)}, // the child's per_id (card ID number)
                  names({"stuid"})};
    // status changes of children: id is the child's stuid, date1 to date2 the time concerned,
    // unit the school or unit concerned, data1 who handled it
    t << TableDef{QStringLiteral("modhistory"),
                  {text("id"), text("modsorts"), date("date1"), date("date2"), text("unit"),
                   text("data1"), memo("remark")},
                  names({"id"})};
    // awards and penalties of children: id is the child's stuid; cdate and creason tell when and
    // why a penalty was lifted, checkman the approving body; data1 to data3 are never written
    t << TableDef{QStringLiteral("award"),
                  {text("id", 20), text("sorts", 20), date("date"), text("reason", 100),
                   date("cdate"), text("creason", 100), text("checkman", 20), text("remark", 200),
                   text("data1", 50), text("data2", 50), text("data3", 50)},
                  names({"id"})};
    // teaching notes per child, in columns named like test cases
    t << TableDef{QStringLiteral("teachcase"),
                  {text("id"),            // the child's stuid
                   text("caseid"),        // note number
                   text("checkman"),      // writer
                   text("modulename"),    // checker
                   text("testdesign"),    // teaching focus
                   text("expectresult"),  // expected result
                   text("testresult"),    // actual result
                   text("caseimportant"), // importance of the plan
                   memo("testhistory")},  // the detailed teaching plan
                  names({"id"})};
    // fees paid
    t << TableDef{QStringLiteral("charge"),
                  {text("id", 20),              // the paying child's stuid
                   date("handday"),             // date of payment
                   text("chargeman", 20),       // who paid: the child or a parent
                   of("studycharge", T::Float), // tuition
                   of("lifecharge", T::Float),  // living costs
                   of("othercharge", T::Float),
                   of("zacharge", T::Float),   // insurance and sundry fees
                   of("backcharge", T::Float), // to be returned
                   text("getman", 20),         // the id of the [user] who received it, as text
                   text("remark", 100)},
                  names({"id", "handday"})};
    // teachid is the staff number, the key other tables refer to; native the origin; IM an
    // instant-messaging number; duty from the staff duty list (build); teacsort the kind of
    // employment; techlevel the professional title; data1 the home address; lunwen papers and
    // publications; kqid and kqnum the attendance card's ID number and number (what
    // teachkq.cardnum holds); data2 and data3 are never written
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
    // the staff card register: a row per stored staff member, with a slot number given once
    t << TableDef{QStringLiteral("teachtmp"),
                  {text("teachid"), text("per_name"),
                   text("per_kqnum"), // the staff member's kqnum
                   text("per_kqid"),  // the staff member's kqid
                   text("per_id")},   // the slot: four digits
                  names({"teachid"})};
    // awards and penalties of staff: as award, id being the staff member's teachid
    t << TableDef{QStringLiteral("tawd"),
                  {text("id"), text("sorts"), date("date"), text("reason"), date("cdate"),
                   text("creason"), text("checkman"), memo("remark")},
                  names({"id"})};
    // work-history changes of staff: as modhistory, id being the staff member's teachid
    t << TableDef{QStringLiteral("jobhistory"),
                  {text("id"), text("modsorts"), date("date1"), date("date2"), text("unit"),
                   text("data1"), memo("remark")},
                  names({"id"})};
    // a row per pick-up card swipe
    t << TableDef{QStringLiteral("cf"),
                  {date("a"),      // swipe date, at midnight
                   date("b"),      // swipe date and time
                   text("c", 50),  // card number, a child's per_card
                   text("d", 50),  // terminal number
                   text("e", 50)}, // never written
                  // the times with their cards: a day's or a week's swipes read from the index
                  names({"c", "b,c"})};
    // a row per staff attendance card swipe
    t << TableDef{QStringLiteral("teachkq"),
                  {date("yymmdd"),   // swipe date
                   date("hhmmss"),   // swipe date and time
                   text("cardnum"),  // card number, a staff member's kqnum
                   text("eqipnum")}, // terminal number
                  names({"cardnum", "hhmmss"})};
    // depid is the class number, cname its name; flag, pid and descrp are never written
    t << TableDef{QStringLiteral("class"),
                  {of("id", T::AutoInc), text("depid"), text("cname"), of("flag", T::Any),
                   of("pid", T::Integer), memo("descrp")},
                  {}};
    // pid is the list's order
    t << TableDef{
        QStringLiteral("nation"),
        {of("nationid", T::AutoInc), text("nation", 50), of("pid", T::SmallInt), text("data", 50)},
        {}};
    // the duties a child can hold in a class
    t << TableDef{
        QStringLiteral("duty"),
        {of("id", T::AutoInc), text("dutyname", 20), text("data", 50), of("pid", T::Integer)},
        {}};
    // list entries of several kinds: the rows with special = 1 are the staff duties
    t << TableDef{QStringLiteral("build"),
                  {of("id", T::AutoInc), text("name"), of("special", T::Integer)},
                  {}};
    t << TableDef{QStringLiteral("notes"),
                  {date("date"), text("sort"), text("caption"), memo("comments")},
                  {}};
    // who changed what: one entry per stored, added or deleted record and per event (a terminal
    // read or erasure, a backup, a restore, an import, a login); changes holds the changed
    // columns with their old and new values, note what an event did
    t << TableDef{QStringLiteral("changelog"),
                  {date("logtime"), of("userid", T::Integer), text("username", 20),
                   text("computer", 64), text("tablename", 20), text("recordkey", 100),
                   text("action", 8), memo("changes"), memo("note")},
                  // no index on the key: it is searched for anywhere in the text
                  names({"logtime"}),
                  2};
    // weekly menus from setday to endday: b (snack), l (lunch) and s (supper) with the weekday,
    // 1 for Monday to 5 for Friday
    TableDef dinner{QStringLiteral("dinner"), {date("setday"), date("endday")}, {}};
    for (const char* meal : {"b", "l", "s"})
        for (int day = 1; day <= 5; ++day)
            dinner.fields << FieldDef{QString::fromLatin1(meal) + QString::number(day), T::Memo, 0};
    t << dinner;
    t << TableDef{QStringLiteral("address"),
                  {text("name"), text("sex"), date("birth"), text("phone1"), text("mobile"),
                   text("qq"), text("email"), text("address"), memo("remark")},
                  {}};
    // purchases: bname the article, bnum how many (as text), bman the buyer, bdate the date,
    // billno the invoice, corp the shop, breason why, baddress where
    t << TableDef{QStringLiteral("buy"),
                  {text("id"), text("bname"), text("sorts"), text("fashion"), text("bnum"),
                   text("bman"), date("bdate"), text("billno"), text("price"), text("corp"),
                   text("corpphone"), text("breason"), text("baddress"), memo("remark")},
                  {}};
    // repairs: rname the article, bdate when it was bought, wdate when it was repaired, bman who
    // handled it, corp the repairer; fashion is the brand in both tables; data1 to data3 are
    // never written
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
    // the site's single row: the card terminal's host (equipip) and TCP port (equipport)
    t << TableDef{
        QStringLiteral("basic"),
        {text("productname"), text("customercompany"), text("equipip"), text("equipport")},
        {}};
    return t;
}

// The declared indexes, each as its name and its table with the columns it covers.
struct IndexDef {
    QString name;
    QString on;
};

QList<IndexDef> declaredIndexes(const SqlDialect& dialect) {
    QList<IndexDef> indexes;
    for (const TableDef& table : schemaTables()) {
        for (const QString& index : table.indexedColumns) {
            const QStringList columns = index.split(u',');
            QStringList quotedColumns;
            for (const QString& column : columns)
                quotedColumns << dialect.quotedName(column);
            indexes << IndexDef{
                dialect.quotedName(QStringLiteral("ix_%1_%2").arg(table.name, columns.join(u'_'))),
                QStringLiteral("%1 (%2)").arg(dialect.quotedName(table.name),
                                              quotedColumns.join(QStringLiteral(", ")))};
        }
    }
    return indexes;
}

// Every declared index; an index the file already has is left as it is.
QStringList indexStatements(const SqlDialect& dialect) {
    QStringList statements;
    for (const IndexDef& index : declaredIndexes(dialect))
        statements
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(index.name, index.on);
    return statements;
}

QString createTableStatement(const TableDef& table, const SqlDialect& dialect,
                             const QString& textCollation) {
    QStringList columns;
    for (const FieldDef& f : table.fields)
        columns << (dialect.quotedName(f.name) + u' ' + dialect.columnType(f.type, textCollation))
                       .trimmed();
    if (const QString rowIdentity = dialect.rowIdentityColumn(); !rowIdentity.isEmpty())
        columns << rowIdentity;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(dialect.quotedName(table.name), columns.join(QStringLiteral(", ")));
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

QList<TableDef> tablesOfVersion(int version) {
    QList<TableDef> tables;
    for (const TableDef& table : schemaTables())
        if (table.sinceVersion <= version)
            tables << table;
    return tables;
}

FieldDefs tableFields(const QString& table) {
    const TableDef* def = schemaTable(table);
    return def ? def->fields : FieldDefs{};
}

QString createSchema(QSqlDatabase& db, Engine engine) {
    const SqlDialect& dialect = SqlDialect::of(engine);
    const QString textCollation = dialect.textCollation(db);
    QStringList statements;
    for (const TableDef& table : schemaTables())
        statements << createTableStatement(table, dialect, textCollation);
    statements << indexStatements(dialect);
    statements << QStringLiteral("INSERT INTO basic (productname, customercompany, equipip, "
                                 "equipport) VALUES ('ZLV', '', '192.168.1.200', '5000')");
    return execAll(db, statements);
}

QString createTable(QSqlDatabase& db, const TableDef& table, Engine engine) {
    const SqlDialect& dialect = SqlDialect::of(engine);
    return execAll(db, {createTableStatement(table, dialect, dialect.textCollation(db))});
}

QString ensureIndexes(QSqlDatabase& db, Engine engine) {
    return execAll(db, indexStatements(SqlDialect::of(engine)));
}

QString dropIndexes(QSqlDatabase& db, Engine engine) {
    QStringList statements;
    for (const IndexDef& index : declaredIndexes(SqlDialect::of(engine)))
        statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(index.name);
    return execAll(db, statements);
}

} // namespace zlv
