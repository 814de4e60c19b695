#include "datamodule.h"

#include "listingstatements.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <tuple>

namespace zlv {
namespace {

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

DataModule::DataModule(const ProgramFolder& programFolder, QObject* parent)
    : QObject(parent)
    , m_programFolder(programFolder) {
    setObjectName(QStringLiteral("dm"));
    // Created in the order in which start-up opens them; the object names say what each holds.
    lists.nations = query(QStringLiteral("lists.nations"),
                          QStringLiteral("select * from nation order by pid nulls first"),
                          QStringLiteral("dsnation"));
    lists.nations->setDeclaredFields(fieldsOf(QStringLiteral("nation")));
    affairs.addressBook = query(QStringLiteral("affairs.addressBook"),
                                QStringLiteral("select * from address"), QStringLiteral("dsadd"));
    students.records = query(QStringLiteral("students.records"),
                             QStringLiteral("select * from student"), QStringLiteral("dsstu"));
    students.records->setDeclaredFields(fieldsOf(QStringLiteral("student")));
    // the list, its order, the fees' names and the class lookup need these of every student;
    // the form reads the rest for the students it shows
    students.records->setColumnsReadAtOpening({QStringLiteral("stuid"), QStringLiteral("name"),
                                               QStringLiteral("性别"), QStringLiteral("所在班级")});
    lists.classes = query(QStringLiteral("lists.classes"), QStringLiteral("select * from class"),
                          QStringLiteral("dsclass"));
    lists.classDuties = query(QStringLiteral("lists.classDuties"),
                              QStringLiteral("select * from duty"), QStringLiteral("dsduty"));
    lists.classDuties->setDeclaredFields(fieldsOf(QStringLiteral("duty")));
    logistics.purchases = query(QStringLiteral("logistics.purchases"),
                                QStringLiteral("select * from buy"), QStringLiteral("dsbuy"));
    accounts.users = query(QStringLiteral("accounts.users"), QStringLiteral("select * from [user]"),
                           QStringLiteral("dsuser"));
    accounts.users->setDeclaredFields(fieldsOf(QStringLiteral("user")));
    students.statusChanges = table(QStringLiteral("students.statusChanges"),
                                   QStringLiteral("modhistory"), QStringLiteral("dsmodhis"));
    students.statusChanges->setMaster(students.records, QStringLiteral("stuid"),
                                      QStringLiteral("id"));
    students.awards =
        table(QStringLiteral("students.awards"), QStringLiteral("award"), QStringLiteral("dsawd"));
    students.awards->setMaster(students.records, QStringLiteral("stuid"), QStringLiteral("id"));
    students.awards->setDeclaredFields(fieldsOf(QStringLiteral("award")));
    logistics.repairs = query(QStringLiteral("logistics.repairs"),
                              QStringLiteral("select * from repair"), QStringLiteral("dsrepair"));
    logistics.repairs->setDeclaredFields(fieldsOf(QStringLiteral("repair")));
    students.fees = table(QStringLiteral("students.fees"), QStringLiteral("charge"),
                          QStringLiteral("dscharge"));
    students.fees->setDeclaredFields(fieldsOf(QStringLiteral("charge")));
    students.fees->addCalculatedField({QStringLiteral("calc"), FieldType::Float, 0});
    students.fees->addLookupField({QStringLiteral("stuname"), FieldType::Text, 20},
                                  QStringLiteral("id"), students.records, QStringLiteral("stuid"),
                                  QStringLiteral("name"));
    students.fees->addLookupField({QStringLiteral("getmen"), FieldType::Text, 20},
                                  QStringLiteral("getman"), accounts.users, QStringLiteral("id"),
                                  QStringLiteral("realname"));
    staff.records = query(QStringLiteral("staff.records"),
                          QStringLiteral("select * from teacherinfo order by teachid"),
                          QStringLiteral("dsteacher"));
    staff.records->setDeclaredFields(fieldsOf(QStringLiteral("teacherinfo")));
    affairs.notices = query(QStringLiteral("affairs.notices"),
                            QStringLiteral("select * from notes"), QStringLiteral("dsnotes"));
    staff.awards =
        table(QStringLiteral("staff.awards"), QStringLiteral("tawd"), QStringLiteral("dstawd"));
    staff.awards->setMaster(staff.records, QStringLiteral("teachid"), QStringLiteral("id"));
    staff.workHistory = table(QStringLiteral("staff.workHistory"), QStringLiteral("jobhistory"),
                              QStringLiteral("dsjobhis"));
    staff.workHistory->setMaster(staff.records, QStringLiteral("teachid"), QStringLiteral("id"));
    affairs.weeklyMenus = query(QStringLiteral("affairs.weeklyMenus"),
                                QStringLiteral("select * from dinner"), QStringLiteral("dsdinner"));
    students.cardRegister = query(QStringLiteral("students.cardRegister"),
                                  QStringLiteral("select * from tmp"), QStringLiteral("dstmp"));
    students.cardRegister->setDeclaredFields(fieldsOf(QStringLiteral("tmp")));
    students.feeList =
        query(QStringLiteral("students.feeList"),
              feeListing() + QStringLiteral(" order by a.id desc"), QStringLiteral("dscharges"));
    FieldDefs feeListFields = fieldsOf(QStringLiteral("charge"),
                                       {QStringLiteral("id"), QStringLiteral("handday"),
                                        QStringLiteral("chargeman"), QStringLiteral("studycharge"),
                                        QStringLiteral("lifecharge"), QStringLiteral("othercharge"),
                                        QStringLiteral("zacharge"), QStringLiteral("backcharge"),
                                        QStringLiteral("getman"), QStringLiteral("remark")});
    feeListFields << fieldsOf(QStringLiteral("student"),
                              {QStringLiteral("所在班级"), QStringLiteral("name")});
    students.feeList->setDeclaredFields(feeListFields);
    students.feeList->addCalculatedField({QStringLiteral("calc"), FieldType::Float, 0});
    students.teachingNotes = table(QStringLiteral("students.teachingNotes"),
                                   QStringLiteral("teachcase"), QStringLiteral("dscase"));
    students.teachingNotes->setMaster(students.records, QStringLiteral("stuid"),
                                      QStringLiteral("id"));
    terminals.pickUpListing =
        query(QStringLiteral("terminals.pickUpListing"),
              pickUpListing() + QStringLiteral(" order by b desc"), QStringLiteral("dsinfo"));
    terminals.pickUpSwipes = query(QStringLiteral("terminals.pickUpSwipes"),
                                   QStringLiteral("select * from cf"), QStringLiteral("dscf"));
    terminals.linkSettings =
        query(QStringLiteral("terminals.linkSettings"), QStringLiteral("select * from basic"),
              QStringLiteral("dsbasic"));
    staff.cardRegister =
        query(QStringLiteral("staff.cardRegister"), QStringLiteral("select * from teachtmp"),
              QStringLiteral("dstechtmp"));
    terminals.staffSwipes =
        query(QStringLiteral("terminals.staffSwipes"), QStringLiteral("select * from teachkq"),
              QStringLiteral("dsteachkq"));
    terminals.attendanceListing = query(
        QStringLiteral("terminals.attendanceListing"),
        attendanceListing() + QStringLiteral(" order by hhmmss desc"), QStringLiteral("dstinfo"));
    lists.staffDuties = query(QStringLiteral("lists.staffDuties"),
                              QStringLiteral("select * from build where special =1 order by id"),
                              QStringLiteral("dsjob"));
    // the swipe tables grow by a year's swipes every year: their listings read what is shown
    for (Dataset* swipes : {terminals.pickUpListing, terminals.pickUpSwipes, terminals.staffSwipes,
                            terminals.attendanceListing})
        swipes->setFetchedAsNeeded(true);
    // the card registers hold a row per card ever given out and are opened with the record
    // windows, though only the slot lookup reads them
    for (Dataset* cards : {students.cardRegister, staff.cardRegister})
        cards->setFetchedAsNeeded(true);
    students.records->addLookupField({QStringLiteral("lookupcid"), FieldType::Text, 20},
                                     QStringLiteral("所在班级"), lists.classes,
                                     QStringLiteral("cname"), QStringLiteral("depid"));
}

DataModule::~DataModule() {
    // datasets go before the connection they read through
    qDeleteAll(datasets());
}

Dataset* DataModule::query(const QString& name, const QString& statement,
                           const QString& dataSource) {
    auto* ds = new Dataset(m_database, name, this);
    ds->setStatement(statement);
    ds->setDataSourceName(dataSource);
    return ds;
}

Dataset* DataModule::table(const QString& name, const QString& tableName,
                           const QString& dataSource) {
    auto* ds = new Dataset(m_database, name, this);
    ds->setTable(tableName);
    ds->setDataSourceName(dataSource);
    return ds;
}

IniFile DataModule::settings() const {
    return IniFile(m_programFolder.file(QStringLiteral("ZLV.ini")));
}

QString DataModule::databaseFileName() const {
    const QString dbpath =
        settings().readString(QStringLiteral("user"), QStringLiteral("dbpath"), {});
    if (dbpath.isEmpty())
        return m_programFolder.file(QStringLiteral("data\\kindergarten.zvd"));
    // a relative name ("data\" as the settings window offers it) is inside the program folder,
    // whatever folder the program was started from
    QString path = toPlatformPath(dbpath);
    if (QDir::isRelativePath(path))
        path = m_programFolder.file(dbpath);
    // the settings window offers a folder ("data\"): the database is the usual file inside it
    if (path.endsWith(u'/') || QFileInfo(path).isDir())
        return QDir(path).filePath(QStringLiteral("kindergarten.zvd"));
    return path;
}

DatabaseTarget DataModule::databaseTarget() const {
    if (const std::optional<ServerSettings> server = serverFromSettings(settings()))
        return DatabaseTarget::onServer(*server);
    return DatabaseTarget::file(databaseFileName());
}

bool DataModule::connectDatabase() {
    for (Dataset* ds : datasets())
        ds->close();
    if (m_database.open(databaseTarget())) {
        // a file the program may not write still opens: its searches are only slower; a server
        // database was made whole by this version
        QSqlDatabase handle = m_database.handle();
        if (m_database.engine() == Engine::Sqlite)
            std::ignore = ensureIndexes(handle);
        return true;
    }
    m_lastError = m_database.lastError();
    return false;
}

QList<Dataset*> DataModule::datasets() const {
    return findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly);
}

Dataset* DataModule::dataset(const QString& name) const {
    return findChild<Dataset*>(name, Qt::FindDirectChildrenOnly);
}

bool openDatasets(QObject& container, Dataset** failed) {
    for (Dataset* ds : container.findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly)) {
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
