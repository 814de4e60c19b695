/*
 * Creates the datasets the program's windows share, ties details to their masters, adds lookup
 * fields, and finds and opens the database they read. The constructor only declares: the datasets
 * become direct children of the data module and are opened later. connectDatabase() must succeed
 * first; openDatasets() then opens the children in the order in which they were created, which is
 * the order of the constructor's list. The datasets share one connection, so it is opened only
 * after they are closed and must outlive them. Where the database lies is worked out from the
 * settings file at each call.
 */
#include "datamodule.h"

#include "listingstatements.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <tuple>

namespace zlv {
namespace {

// Gives the table's field definitions, or just those named in `only`. The result then follows the
// order of `only`, not that of the table, and a name the table does not have is left out without
// any message, so a misspelt column simply goes missing.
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

// One shared dataset as the data module makes it, and where it keeps it.
struct SharedDataset {
    // The address of the data module's own pointer, not the pointer itself: the list is written
    // before any dataset exists, and the loop that creates them fills each pointer through this.
    Dataset** slot;
    DatasetDeclaration declaration;
};

// A lookup field of a shared dataset: the value of `result` in the row of another whose
// `lookupKey` equals this row's `key`.
struct SharedLookup {
    // A plain pointer, copied when the list of lookups is built, so the dataset must exist by
    // then; the same holds for `lookup`.
    Dataset* dataset;
    // Its name, type and length are declared by this module and not taken from the column that is
    // looked up.
    FieldDef field;
    QString key;
    Dataset* lookup;
    QString lookupKey;
    QString result;
};

} // namespace

// Nothing is read from the database here. To add a shared dataset, give it an entry in the list
// below; its place there decides when it is opened and which masters it can refer to.
DataModule::DataModule(const ProgramFolder& programFolder, QObject* parent)
    : QObject(parent)
    , m_programFolder(programFolder) {
    setObjectName(QStringLiteral("dm"));
    // Given to both fee datasets, students.fees and students.feeList, as a calculated field and so
    // kept apart from the fields taken from their tables.
    const FieldDefs calculatedTotal{{QStringLiteral("calc"), FieldType::Float, 0}};
    FieldDefs feeListFields = fieldsOf(QStringLiteral("charge"),
                                       {QStringLiteral("id"), QStringLiteral("handday"),
                                        QStringLiteral("chargeman"), QStringLiteral("studycharge"),
                                        QStringLiteral("lifecharge"), QStringLiteral("othercharge"),
                                        QStringLiteral("zacharge"), QStringLiteral("backcharge"),
                                        QStringLiteral("getman"), QStringLiteral("remark")});
    // The fee list shows columns of two tables, so its definitions are put together from both: ten
    // of the fee's own, then the student's class and name. The order of the names here is the
    // order of the definitions.
    feeListFields << fieldsOf(QStringLiteral("student"),
                              {QStringLiteral("所在班级"), QStringLiteral("name")});
    // In the order in which start-up opens them; the names say what each holds. Every one of
    // them is the rows of its base table and stores into it, but the change log, which nobody
    // edits.
    const QList<SharedDataset> shared{
        {&lists.nations,
         {.name = QStringLiteral("lists.nations"),
          .statement = QStringLiteral("select * from nation order by pid nulls first"),
          .baseTable = QStringLiteral("nation"),
          .writable = true,
          .fields = fieldsOf(QStringLiteral("nation"))}},
        {&affairs.addressBook,
         {.name = QStringLiteral("affairs.addressBook"),
          .statement = QStringLiteral("select * from address"),
          .baseTable = QStringLiteral("address"),
          .writable = true}},
        // the list, its order, the fees' names and the class lookup need these of every
        // student; the form reads the rest for the students it shows
        {&students.records,
         {.name = QStringLiteral("students.records"),
          .statement = QStringLiteral("select * from student"),
          .baseTable = QStringLiteral("student"),
          .writable = true,
          .fetch = FetchMode::ColumnsAtOpening,
          .columnsReadAtOpening = {QStringLiteral("stuid"), QStringLiteral("name"),
                                   QStringLiteral("性别"), QStringLiteral("所在班级")},
          .fields = fieldsOf(QStringLiteral("student"))}},
        {&lists.classes,
         {.name = QStringLiteral("lists.classes"),
          .statement = QStringLiteral("select * from class"),
          .baseTable = QStringLiteral("class"),
          .writable = true}},
        {&lists.classDuties,
         {.name = QStringLiteral("lists.classDuties"),
          .statement = QStringLiteral("select * from duty"),
          .baseTable = QStringLiteral("duty"),
          .writable = true,
          .fields = fieldsOf(QStringLiteral("duty"))}},
        {&logistics.purchases,
         {.name = QStringLiteral("logistics.purchases"),
          .statement = QStringLiteral("select * from buy"),
          .baseTable = QStringLiteral("buy"),
          .writable = true}},
        {&accounts.users,
         {.name = QStringLiteral("accounts.users"),
          .statement = QStringLiteral("select * from [user]"),
          .baseTable = QStringLiteral("user"),
          .baseAlias = QStringLiteral("[user]"),
          .writable = true,
          .fields = fieldsOf(QStringLiteral("user"))}},
        {&students.statusChanges,
         {.name = QStringLiteral("students.statusChanges"),
          .table = QStringLiteral("modhistory"),
          .writable = true,
          .master = QStringLiteral("students.records"),
          .masterField = QStringLiteral("stuid"),
          .keyField = QStringLiteral("id")}},
        {&students.awards,
         {.name = QStringLiteral("students.awards"),
          .table = QStringLiteral("award"),
          .writable = true,
          .fields = fieldsOf(QStringLiteral("award")),
          .master = QStringLiteral("students.records"),
          .masterField = QStringLiteral("stuid"),
          .keyField = QStringLiteral("id")}},
        {&logistics.repairs,
         {.name = QStringLiteral("logistics.repairs"),
          .statement = QStringLiteral("select * from repair"),
          .baseTable = QStringLiteral("repair"),
          .writable = true,
          .fields = fieldsOf(QStringLiteral("repair"))}},
        {&students.fees,
         {.name = QStringLiteral("students.fees"),
          .table = QStringLiteral("charge"),
          .writable = true,
          .fields = fieldsOf(QStringLiteral("charge")),
          .calculatedFields = calculatedTotal}},
        // the list shows whether a photo is there; the form reads it for the one shown
        {&staff.records,
         {.name = QStringLiteral("staff.records"),
          .statement = QStringLiteral("select * from teacherinfo order by teachid"),
          .baseTable = QStringLiteral("teacherinfo"),
          .writable = true,
          .fetch = FetchMode::ColumnsAtOpening,
          .fields = fieldsOf(QStringLiteral("teacherinfo"))}},
        {&affairs.notices,
         {.name = QStringLiteral("affairs.notices"),
          .statement = QStringLiteral("select * from notes"),
          .baseTable = QStringLiteral("notes"),
          .writable = true}},
        {&staff.awards,
         {.name = QStringLiteral("staff.awards"),
          .table = QStringLiteral("tawd"),
          .writable = true,
          .master = QStringLiteral("staff.records"),
          .masterField = QStringLiteral("teachid"),
          .keyField = QStringLiteral("id")}},
        {&staff.workHistory,
         {.name = QStringLiteral("staff.workHistory"),
          .table = QStringLiteral("jobhistory"),
          .writable = true,
          .master = QStringLiteral("staff.records"),
          .masterField = QStringLiteral("teachid"),
          .keyField = QStringLiteral("id")}},
        {&affairs.weeklyMenus,
         {.name = QStringLiteral("affairs.weeklyMenus"),
          .statement = QStringLiteral("select * from dinner"),
          .baseTable = QStringLiteral("dinner"),
          .writable = true}},
        // the card registers hold a row per card ever given out and are opened with the
        // record windows, though only the slot lookup reads them
        {&students.cardRegister,
         {.name = QStringLiteral("students.cardRegister"),
          .statement = QStringLiteral("select * from tmp"),
          .baseTable = QStringLiteral("tmp"),
          .writable = true,
          .fetch = FetchMode::AsNeeded,
          .fields = fieldsOf(QStringLiteral("tmp"))}},
        {&students.feeList,
         {.name = QStringLiteral("students.feeList"),
          .statement = feeListing() + QStringLiteral(" order by a.id desc"),
          .baseTable = QStringLiteral("charge"),
          .baseAlias = QStringLiteral("a"),
          .joinedTables = {QStringLiteral("student")},
          .writable = true,
          .fields = feeListFields,
          .calculatedFields = calculatedTotal}},
        {&students.teachingNotes,
         {.name = QStringLiteral("students.teachingNotes"),
          .table = QStringLiteral("teachcase"),
          .writable = true,
          .master = QStringLiteral("students.records"),
          .masterField = QStringLiteral("stuid"),
          .keyField = QStringLiteral("id")}},
        // the swipe tables grow by a year's swipes every year: their listings read what is
        // shown
        {&terminals.pickUpListing,
         {.name = QStringLiteral("terminals.pickUpListing"),
          .statement = pickUpListing() + QStringLiteral(" order by b desc"),
          .baseTable = QStringLiteral("cf"),
          .baseAlias = QStringLiteral("a"),
          .joinedTables = {QStringLiteral("student")},
          .writable = true,
          .fetch = FetchMode::AsNeeded}},
        {&terminals.pickUpSwipes,
         {.name = QStringLiteral("terminals.pickUpSwipes"),
          .statement = QStringLiteral("select * from cf"),
          .baseTable = QStringLiteral("cf"),
          .writable = true,
          .fetch = FetchMode::AsNeeded}},
        {&terminals.linkSettings,
         {.name = QStringLiteral("terminals.linkSettings"),
          .statement = QStringLiteral("select * from basic"),
          .baseTable = QStringLiteral("basic"),
          .writable = true}},
        {&staff.cardRegister,
         {.name = QStringLiteral("staff.cardRegister"),
          .statement = QStringLiteral("select * from teachtmp"),
          .baseTable = QStringLiteral("teachtmp"),
          .writable = true,
          .fetch = FetchMode::AsNeeded}},
        {&terminals.staffSwipes,
         {.name = QStringLiteral("terminals.staffSwipes"),
          .statement = QStringLiteral("select * from teachkq"),
          .baseTable = QStringLiteral("teachkq"),
          .writable = true,
          .fetch = FetchMode::AsNeeded}},
        {&terminals.attendanceListing,
         {.name = QStringLiteral("terminals.attendanceListing"),
          .statement = attendanceListing() + QStringLiteral(" order by hhmmss desc"),
          .baseTable = QStringLiteral("teachkq"),
          .baseAlias = QStringLiteral("a"),
          .joinedTables = {QStringLiteral("teacherinfo")},
          .writable = true,
          .fetch = FetchMode::AsNeeded}},
        // read-only, and not opened at start-up: a long log would slow every login
        {&audit.entries,
         {.name = QStringLiteral("audit.entries"),
          .baseTable = QStringLiteral("changelog"),
          .fetch = FetchMode::AsNeeded,
          .fields = fieldsOf(QStringLiteral("changelog"))}},
        {&lists.staffDuties,
         {.name = QStringLiteral("lists.staffDuties"),
          .statement = QStringLiteral("select * from build where special =1 order by id"),
          .baseTable = QStringLiteral("build"),
          .writable = true}},
    };
    // Each dataset gets the data module as its parent, which is how datasets(), dataset() and
    // openDatasets() find it afterwards.
    for (const SharedDataset& d : shared) {
        auto* ds = new Dataset(m_database, d.declaration.name, this);
        ds->declare(d.declaration);
        // The master is looked up by name among the datasets already made, so it must stand
        // earlier in the list than its details. students.records comes before students.awards, for
        // example, and staff.records before staff.workHistory. If a detail were moved above its
        // master, dataset() would find nothing and setMaster() would be handed a null pointer.
        if (!d.declaration.master.isEmpty())
            ds->setMaster(dataset(d.declaration.master), d.declaration.masterField,
                          d.declaration.keyField);
        *d.slot = ds;
    }
    // This list copies the dataset pointers as they are now, so it has to follow the loop that
    // fills them.
    const QList<SharedLookup> lookups{
        {students.fees,
         {QStringLiteral("stuname"), FieldType::Text, 20},
         QStringLiteral("id"),
         students.records,
         QStringLiteral("stuid"),
         QStringLiteral("name")},
        {students.fees,
         {QStringLiteral("receiverName"), FieldType::Text, 20},
         QStringLiteral("getman"),
         accounts.users,
         QStringLiteral("id"),
         QStringLiteral("realname")},
        {students.records,
         {QStringLiteral("classNumber"), FieldType::Text, 20},
         QStringLiteral("所在班级"),
         lists.classes,
         QStringLiteral("cname"),
         QStringLiteral("depid")},
    };
    // For example, a fee whose getman is 3 shows as receiverName the realname of the row in
    // accounts.users whose id is 3.
    for (const SharedLookup& l : lookups)
        l.dataset->addLookupField(l.field, l.key, l.lookup, l.lookupKey, l.result);
}

// Left to QObject, the children would be deleted only in the base class's destructor, which runs
// after the members of this class are gone. Deleting them here keeps the connection alive until
// the last dataset has let go of it.
DataModule::~DataModule() {
    // datasets go before the connection they read through
    qDeleteAll(datasets());
}

// Makes a new IniFile object at each call; the data module keeps none of its own, so callers share
// no settings object.
IniFile DataModule::settings() const {
    return IniFile(m_programFolder.file(QStringLiteral("ZLV.ini")));
}

// The setting may be missing, name a folder or name a file. Without one, the usual file in the
// program's data folder is taken; a folder gets the usual file name added, so "/srv/kg/" becomes
// "/srv/kg/kindergarten.zvd"; any other path is taken as the database file itself.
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
    // Whether the file exists is not checked here: Database::open() refuses a missing file and
    // says why.
    return path;
}

// A server chosen in the settings comes first, and dbpath is then not read at all. Without one,
// the answer is the database file, so there is always a target to try.
DatabaseTarget DataModule::databaseTarget() const {
    if (const std::optional<ServerSettings> server = serverFromSettings(settings()))
        return DatabaseTarget::onServer(*server);
    return DatabaseTarget::file(databaseFileName());
}

// Can be called again to change to another database, since the target is read from the settings
// afresh. The datasets are left closed even on success; opening them is a separate step for
// openDatasets().
bool DataModule::connectDatabase() {
    // Closed before the connection is replaced, because rows and statements still held by a
    // dataset belong to the old connection. If the new one cannot be opened, the datasets stay
    // closed.
    for (Dataset* ds : datasets())
        ds->close();
    if (m_database.open(databaseTarget())) {
        // a file the program may not write still opens: its searches are only slower; a server
        // database was made whole by this version
        QSqlDatabase handle = m_database.handle();
        if (m_database.dialect().mayLackIndexes())
            std::ignore = ensureIndexes(handle);
        return true;
    }
    // Set only on failure and not cleared on success, so the text has a meaning only right after
    // this method has returned false.
    m_lastError = m_database.lastError();
    return false;
}

// Gives the datasets in the order of their creation, since QObject keeps its children in the order
// they were added. Only direct children count: a dataset that belongs to some other object below
// this one is not listed.
QList<Dataset*> DataModule::datasets() const {
    return findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly);
}

// Finds a dataset by its object name, which must be spelt exactly as in its declaration, such as
// "students.records". The result is null when there is none.
Dataset* DataModule::dataset(const QString& name) const {
    return findChild<Dataset*>(name, Qt::FindDirectChildrenOnly);
}

// Works on any object that has datasets as direct children, not just the data module, and needs an
// open connection. It stops at the first dataset that fails, tells the caller which one through
// `failed`, and leaves those opened before it open. `failed` may be null and is not touched on
// success, so the caller should set it beforehand.
bool openDatasets(QObject& container, Dataset** failed) {
    for (Dataset* ds : container.findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly)) {
        // An open dataset is left as it is and not read again, so a call after a failure carries
        // on with those still closed.
        if (ds->isActive())
            continue;
        // A dataset with neither a table nor a statement has nothing to read yet and is passed
        // over without counting as a failure. This is what keeps audit.entries closed at start-up:
        // its declaration names only a base table, and it can be opened once it has been given a
        // statement.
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
