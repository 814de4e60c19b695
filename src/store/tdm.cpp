/*
 * Builds the shared datasets over one connection, with their statements, declared fields, master
 * links and lookups, and opens them as a group. As direct children of Tdm they are found again by
 * datasets(), dataset() and OpenDataSets(), in the order the constructor created them.
 * connectDatabase() closes them and opens the file that databaseFileName() picks from the
 * settings; opening the datasets again is left to the caller, through OpenDataSets().
 */
#include "tdm.h"

#include "schema.h"

#include <QDir>
#include <QFileInfo>

namespace zlv {
namespace {

// The schema's fields of a table, or the named ones in the order of `only`. A name the table does
// not have is skipped silently, so a misspelt one just goes missing.
FieldDefs fieldsOf(const QString& table, const QStringList& only = {}) {
    FieldDefs fields = tableFields(table);
    if (only.isEmpty())
        return fields;
    FieldDefs picked;
    for (const QString& name : only)
        for (const FieldDef& f : fields)
            if (f.name == name)
                picked << f;
    return picked;
}

} // namespace

Tdm::Tdm(const ProgramFolder& programFolder, QObject* parent)
    : QObject(parent)
    , m_programFolder(programFolder) {
    setObjectName(QStringLiteral("dm"));
    // Creation order is opening order, since OpenDataSets() walks the children as they were added.
    // A dataset used as a master or lookup source also has to be created before the call that
    // takes its pointer, so moving these blocks needs care.
    AQnation =
        query(QStringLiteral("AQnation"), QStringLiteral("select * from nation order by pid"),
              QStringLiteral("dsnation"));
    AQnation->setDeclaredFields(fieldsOf(QStringLiteral("nation")));
    AQadd = query(QStringLiteral("AQadd"), QStringLiteral("select * from address"),
                  QStringLiteral("dsadd"));
    tblstu = query(QStringLiteral("tblstu"), QStringLiteral("select * from student"),
                   QStringLiteral("dsstu"));
    tblstu->setDeclaredFields(fieldsOf(QStringLiteral("student")));
    AQclass = query(QStringLiteral("AQclass"), QStringLiteral("select * from class"),
                    QStringLiteral("dsclass"));
    // AQ starts with an empty statement, so OpenDataSets() passes it over until one is set.
    AQ = query(QStringLiteral("AQ"), QString(), QStringLiteral("ds"));
    AQduty = query(QStringLiteral("AQduty"), QStringLiteral("select * from duty"),
                   QStringLiteral("dsduty"));
    AQduty->setDeclaredFields(fieldsOf(QStringLiteral("duty")));
    AQbuy = query(QStringLiteral("AQbuy"), QStringLiteral("select * from buy"),
                  QStringLiteral("dsbuy"));
    AQuser = query(QStringLiteral("AQuser"), QStringLiteral("select * from [user]"),
                   QStringLiteral("dsuser"));
    AQuser->setDeclaredFields(fieldsOf(QStringLiteral("user")));
    tblmodhis = table(QStringLiteral("tblmodhis"), QStringLiteral("modhistory"),
                      QStringLiteral("dsmodhis"));
    tblmodhis->setMaster(tblstu, QStringLiteral("stuid"), QStringLiteral("id"));
    tblawd = table(QStringLiteral("tblawd"), QStringLiteral("award"), QStringLiteral("dsawd"));
    tblawd->setMaster(tblstu, QStringLiteral("stuid"), QStringLiteral("id"));
    tblawd->setDeclaredFields(fieldsOf(QStringLiteral("award")));
    AQrepair = query(QStringLiteral("AQrepair"), QStringLiteral("select * from repair"),
                     QStringLiteral("dsrepair"));
    AQrepair->setDeclaredFields(fieldsOf(QStringLiteral("repair")));
    tblcharge =
        table(QStringLiteral("tblcharge"), QStringLiteral("charge"), QStringLiteral("dscharge"));
    tblcharge->setDeclaredFields(fieldsOf(QStringLiteral("charge")));
    tblcharge->addCalculatedField({QStringLiteral("calc"), FieldType::Float, 0});
    // A charge's id holds a student's stuid, as the join in aqchar also shows, so stuname is the
    // name found in tblstu under that key.
    tblcharge->addLookupField({QStringLiteral("stuname"), FieldType::Text, 20},
                              QStringLiteral("id"), tblstu, QStringLiteral("stuid"),
                              QStringLiteral("name"));
    tblcharge->addLookupField({QStringLiteral("getmen"), FieldType::Text, 20},
                              QStringLiteral("getman"), AQuser, QStringLiteral("id"),
                              QStringLiteral("realname"));
    AQteacher = query(QStringLiteral("AQteacher"),
                      QStringLiteral("select * from teacherinfo order by teachid"),
                      QStringLiteral("dsteacher"));
    AQteacher->setDeclaredFields(fieldsOf(QStringLiteral("teacherinfo")));
    Aqnotes = query(QStringLiteral("Aqnotes"), QStringLiteral("select * from notes"),
                    QStringLiteral("dsnotes"));
    tbltawd = table(QStringLiteral("tbltawd"), QStringLiteral("tawd"), QStringLiteral("dstawd"));
    tbltawd->setMaster(AQteacher, QStringLiteral("teachid"), QStringLiteral("id"));
    tbljobhis = table(QStringLiteral("tbljobhis"), QStringLiteral("jobhistory"),
                      QStringLiteral("dsjobhis"));
    tbljobhis->setMaster(AQteacher, QStringLiteral("teachid"), QStringLiteral("id"));
    AQdinner = query(QStringLiteral("AQdinner"), QStringLiteral("select * from dinner"),
                     QStringLiteral("dsdinner"));
    aqtmp = query(QStringLiteral("aqtmp"), QStringLiteral("select * from tmp"),
                  QStringLiteral("dstmp"));
    aqtmp->setDeclaredFields(fieldsOf(QStringLiteral("tmp")));
    // The join keeps charges whose id matches a student's stuid; a charge without a student does
    // not appear. The condition 1=1 is always true and leaves the result as it is.
    aqchar = query(QStringLiteral("aqchar"),
                   QStringLiteral("Select a.*,b.name,b.所在班级 From charge a,student b where "
                                  "a.id=b.stuid and 1=1 order by a.id desc"),
                   QStringLiteral("dscharges"));
    // The result mixes two tables, so its declared fields are put together from both: ten from
    // charge, then two from student. A new charge column is not picked up here by itself, although
    // a.* selects it.
    FieldDefs charges = fieldsOf(QStringLiteral("charge"),
                                 {QStringLiteral("id"), QStringLiteral("handday"),
                                  QStringLiteral("chargeman"), QStringLiteral("studycharge"),
                                  QStringLiteral("lifecharge"), QStringLiteral("othercharge"),
                                  QStringLiteral("zacharge"), QStringLiteral("backcharge"),
                                  QStringLiteral("getman"), QStringLiteral("remark")});
    charges << fieldsOf(QStringLiteral("student"),
                        {QStringLiteral("所在班级"), QStringLiteral("name")});
    aqchar->setDeclaredFields(charges);
    aqchar->addCalculatedField({QStringLiteral("calc"), FieldType::Float, 0});
    tblcase =
        table(QStringLiteral("tblcase"), QStringLiteral("teachcase"), QStringLiteral("dscase"));
    tblcase->setMaster(tblstu, QStringLiteral("stuid"), QStringLiteral("id"));
    // Rows of cf whose card matches no student drop out; aqtinfo below joins teachkq to
    // teacherinfo in the same way, on cardnum and kqnum.
    aqinfo = query(QStringLiteral("aqinfo"),
                   QStringLiteral("Select a.*,b.stuid,b.name,b.所在班级,b.per_id,b.性别 From cf "
                                  "a,student b where a.c=b.per_card and 1=1 order by b desc"),
                   QStringLiteral("dsinfo"));
    aqcf =
        query(QStringLiteral("aqcf"), QStringLiteral("select * from cf"), QStringLiteral("dscf"));
    aqbasic = query(QStringLiteral("aqbasic"), QStringLiteral("select * from basic"),
                    QStringLiteral("dsbasic"));
    aqteachtmp = query(QStringLiteral("aqteachtmp"), QStringLiteral("select * from teachtmp"),
                       QStringLiteral("dstechtmp"));
    aqteachkq = query(QStringLiteral("aqteachkq"), QStringLiteral("select * from teachkq"),
                      QStringLiteral("dsteachkq"));
    aqtinfo = query(QStringLiteral("aqtinfo"),
                    QStringLiteral("select a.*,b.teachid,b.name,b.duty,b.kqid,b.sex from teachkq "
                                   "a,teacherinfo b where a.cardnum=b.kqnum and 1=1 order by "
                                   "hhmmss desc"),
                    QStringLiteral("dstinfo"));
    aqjob = query(QStringLiteral("aqjob"),
                  QStringLiteral("select * from build where special =1 order by id"),
                  QStringLiteral("dsjob"));
    // Has to wait until here because AQclass did not exist when tblstu was created. lookupcid is
    // the depid of the class whose cname equals the student's 所在班级.
    tblstu->addLookupField({QStringLiteral("lookupcid"), FieldType::Text, 20},
                           QStringLiteral("所在班级"), AQclass, QStringLiteral("cname"),
                           QStringLiteral("depid"));
}

// Needed although the datasets are children: adodb is a member and would be destroyed before
// QObject's destructor got to delete them. datasets() returns a separate list, so deleting
// children does not disturb the walk.
Tdm::~Tdm() {
    // datasets go before the connection they read through
    qDeleteAll(datasets());
}

Dataset* Tdm::query(const QString& name, const QString& statement, const QString& dataSource) {
    auto* ds = new Dataset(adodb, name, this);
    ds->setStatement(statement);
    ds->setDataSourceName(dataSource);
    return ds;
}

Dataset* Tdm::table(const QString& name, const QString& tableName, const QString& dataSource) {
    auto* ds = new Dataset(adodb, name, this);
    ds->setTable(tableName);
    ds->setDataSourceName(dataSource);
    return ds;
}

IniFile Tdm::settings() const {
    return IniFile(m_programFolder.file(QStringLiteral("ZLV.ini")));
}

QString Tdm::databaseFileName() const {
    const QString dbpath =
        settings().readString(QStringLiteral("user"), QStringLiteral("dbpath"), {});
    if (dbpath.isEmpty())
        return m_programFolder.file(QStringLiteral("data\\kindergarten.zvd"));
    // A path ending in a slash counts as a folder even if nothing exists there yet; without the
    // slash the disk is asked. Any other path is taken as the file itself.
    const QString path = toPlatformPath(dbpath);
    // the settings window offers a folder ("data\"): the database is the usual file inside it
    if (path.endsWith(u'/') || QFileInfo(path).isDir())
        return QDir(path).filePath(QStringLiteral("kindergarten.zvd"));
    return path;
}

bool Tdm::connectDatabase() {
    // The datasets are closed before the connection they read through is opened anew. They stay
    // closed afterwards, on success too, until the caller opens them again.
    for (Dataset* ds : datasets())
        ds->close();
    if (adodb.open(databaseFileName()))
        return true;
    // Kept from the last failure and not cleared here by a later success, so lastError() is worth
    // reading right after a false result.
    m_lastError = adodb.lastError();
    return false;
}

QList<Dataset*> Tdm::datasets() const {
    return findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly);
}

// Matched by exact name, letter case included: "Aqnotes" is found, "AQnotes" is not. Null when
// there is none.
Dataset* Tdm::dataset(const QString& name) const {
    return findChild<Dataset*>(name, Qt::FindDirectChildrenOnly);
}

bool OpenDataSets(QObject& container, Dataset** failed) {
    for (Dataset* ds : container.findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Datasets already open are left alone, so a second call after a failure carries on with
        // those still closed.
        if (ds->isActive())
            continue;
        if (ds->isTableDataset() || !ds->statement().trimmed().isEmpty()) {
            if (!ds->open()) {
                if (failed)
                    *failed = ds;
                return false;
            }
        }
    }
    return true;
}

} // namespace zlv
