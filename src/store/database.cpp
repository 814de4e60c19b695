#include "database.h"

#include "passworddigest.h"
#include "schema.h"
#include "sqldialect.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace zlv {
namespace {

constexpr int kBusyTimeoutMs = 5000;

QString uniqueConnectionName(const QString& wanted) {
    if (!QSqlDatabase::contains(wanted))
        return wanted;
    return wanted + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QSqlDatabase openSqlite(const QString& fileName, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(fileName);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    db.open();
    return db;
}

QSqlDatabase openServer(const ServerSettings& server, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.name);
    db.setUserName(server.user);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    db.open();
    return db;
}

int serverTableCount(QSqlDatabase& db, const QString& onlyTable = {}) {
    QSqlQuery query(db);
    QString statement = QStringLiteral("select count(*) from information_schema.tables where "
                                       "table_schema = current_schema()");
    if (!onlyTable.isEmpty())
        statement += QStringLiteral(" and table_name = ?");
    query.prepare(statement);
    if (!onlyTable.isEmpty())
        query.addBindValue(onlyTable);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

// The schema and the first administrator, inside the caller's transaction.
QString fillNewDatabase(QSqlDatabase& db, Engine engine, const QString& loginName,
                        const QString& password) {
    if (const QString error = createSchema(db, engine); !error.isEmpty())
        return error;
    QSqlQuery insert(db);
    insert.prepare(translateSql(QStringLiteral("insert into [user] (id, username, realname, "
                                               "password, isadmin) values (0, ?, ?, ?, 1)"),
                                engine));
    insert.addBindValue(loginName);
    insert.addBindValue(loginName);
    insert.addBindValue(passwordDigest(password));
    return insert.exec() ? QString() : insert.lastError().text();
}

QString createOnServer(const ServerSettings& server, const QString& loginName,
                       const QString& password) {
    const QString name = uniqueConnectionName(QStringLiteral("create"));
    QString error;
    {
        QSqlDatabase db = openServer(server, name);
        if (!db.isOpen())
            error = db.lastError().text();
        else if (serverTableCount(db) != 0)
            error = QStringLiteral("数据库不是空的：%1").arg(server.name);
        else if (!db.transaction())
            error = db.lastError().text();
        else if (error = fillNewDatabase(db, Engine::PostgreSql, loginName, password);
                 error.isEmpty() && !db.commit())
            error = db.lastError().text();
        if (!error.isEmpty() && db.isOpen())
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

Database::~Database() {
    close();
}

bool Database::open(const DatabaseTarget& target, const QString& connectionName) {
    if (!target.isServer())
        return open(target.fileName, connectionName);
    close();
    m_lastError.clear();
    m_target = target;
    m_connectionName = uniqueConnectionName(connectionName);
    {
        QSqlDatabase db = openServer(target.server, m_connectionName);
        if (!db.isOpen())
            m_lastError = db.lastError().text();
        else if (serverTableCount(db, QStringLiteral("student")) <= 0)
            m_lastError = QStringLiteral("不是本系统的数据库");
        else
            return true;
    }
    close();
    return false;
}

bool Database::open(const QString& fileName, const QString& connectionName) {
    close();
    m_lastError.clear();
    m_target = DatabaseTarget::file(fileName);
    if (!QFileInfo(fileName).isFile()) {
        m_lastError = QStringLiteral("找不到数据库文件");
        return false;
    }
    m_connectionName = uniqueConnectionName(connectionName);
    if (QFileInfo(fileName).size() == 0) {
        // the engine would take an empty file for a new database and write to it
        m_lastError = QStringLiteral("文件是空的");
        return false;
    }
    {
        QSqlDatabase db = openSqlite(fileName, m_connectionName);
        QSqlQuery probe(db);
        // Nothing is written before the file has proved to be an intact database of ours.
        if (!db.isOpen()) {
            m_lastError = db.lastError().text();
        } else if (!probe.exec(QStringLiteral("pragma quick_check")) || !probe.next()) {
            m_lastError = probe.lastError().text();
        } else if (const QString verdict = probe.value(0).toString(); verdict != u"ok") {
            m_lastError = QStringLiteral("文件已损坏：%1").arg(verdict);
        } else if (!probe.exec(QStringLiteral("select count(*) from sqlite_master where type = "
                                              "'table' and name = 'student'")) ||
                   !probe.next() || probe.value(0).toInt() == 0) {
            m_lastError = QStringLiteral("不是本系统的数据库文件");
        } else {
            probe.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            return true;
        }
    }
    close();
    return false;
}

QString Database::create(const QString& fileName, const QString& loginName,
                         const QString& password) {
    if (QFileInfo::exists(fileName))
        return QStringLiteral("file already exists: %1").arg(fileName);
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        return problem;
    // Built under a name of its own and renamed into place when complete: a creation that
    // fails or is cut off leaves no file that looks like a database, only this one, which the
    // next creation replaces.
    const QString building = fileName + QStringLiteral(".creating");
    for (const QString& leftover :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(building + leftover);
    const QString name = uniqueConnectionName(QStringLiteral("create"));
    QString error;
    {
        QSqlDatabase db = openSqlite(building, name);
        if (!db.isOpen())
            error = db.lastError().text();
        else if (!db.transaction())
            error = db.lastError().text();
        else
            error = fillNewDatabase(db, Engine::Sqlite, loginName, password);
        if (error.isEmpty()) {
            if (!db.commit())
                error = db.lastError().text();
            else
                QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        db.close(); // a WAL database leaves no -wal or -shm file once its last connection closes
    }
    QSqlDatabase::removeDatabase(name);
    if (error.isEmpty() && !QFile::rename(building, fileName))
        error = QStringLiteral("cannot create %1").arg(fileName);
    if (!error.isEmpty())
        QFile::remove(building);
    return error;
}

QString Database::create(const DatabaseTarget& target, const QString& loginName,
                         const QString& password) {
    if (!target.isServer())
        return create(target.fileName, loginName, password);
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        return problem;
    return createOnServer(target.server, loginName, password);
}

void Database::close() {
    m_inTransaction = false;
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool Database::isOpen() const {
    return !m_connectionName.isEmpty() && handle().isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(m_connectionName, false);
}

SqlResult Database::exec(const QString& statement, const QVariantList& values) {
    SqlResult result;
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(translate(statement))) {
        result.error = query.lastError().text();
        return result;
    }
    for (const QVariant& v : values)
        query.addBindValue(toStoredValue(v));
    if (!query.exec()) {
        result.error = query.lastError().text();
        return result;
    }
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query.value(i);
        result.rows << row;
    }
    result.ok = true;
    return result;
}

bool Database::lockTable(const QString& table) {
    if (engine() == Engine::Sqlite)
        return true;
    const SqlResult r =
        exec(QStringLiteral("lock table %1 in share row exclusive mode").arg(table));
    if (!r.ok)
        m_lastError = r.error;
    return r.ok;
}

bool Database::takeTurns(const QString& name) {
    if (engine() == Engine::Sqlite)
        return true;
    const SqlResult r = exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {name});
    if (!r.ok)
        m_lastError = r.error;
    return r.ok;
}

QStringList Database::columnsOf(const QString& table) {
    const QString bare = QString(table).remove(u'[').remove(u']').remove(u'"');
    const SqlResult r =
        engine() == Engine::Sqlite
            ? exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(bare))
            : exec(QStringLiteral("select 0, column_name from information_schema.columns where "
                                  "table_schema = current_schema() and table_name = ? and "
                                  "column_name <> 'rowid' order by ordinal_position"),
                   {bare.toLower()});
    QStringList columns;
    for (const QVariantList& row : r.rows)
        columns << row.value(1).toString();
    return columns;
}

QStringList Database::tableNames() {
    const SqlResult r =
        engine() == Engine::Sqlite
            ? exec(QStringLiteral("select lower(name) from sqlite_master where type = 'table' "
                                  "and name not like 'sqlite\\_%' escape '\\'"))
            : exec(QStringLiteral("select table_name from information_schema.tables where "
                                  "table_schema = current_schema()"));
    QStringList names;
    for (const QVariantList& row : r.rows)
        names << row.value(0).toString();
    return names;
}

QVariant toStoredValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

TransactionScope::TransactionScope(Database& db)
    : m_db(db)
    , m_active(!db.m_inTransaction && db.handle().transaction()) {
    if (m_active)
        m_db.m_inTransaction = true;
}

TransactionScope::~TransactionScope() {
    if (m_active) {
        m_db.handle().rollback();
        m_db.m_inTransaction = false;
    }
}

bool TransactionScope::commit() {
    if (!m_active)
        return false;
    m_active = false;
    m_db.m_inTransaction = false;
    return m_db.handle().commit();
}

} // namespace zlv
