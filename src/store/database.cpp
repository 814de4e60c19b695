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

} // namespace

Database::~Database() {
    close();
}

bool Database::open(const QString& fileName, const QString& connectionName) {
    close();
    m_lastError.clear();
    if (!QFileInfo(fileName).isFile()) {
        m_lastError = QStringLiteral("找不到数据库文件");
        return false;
    }
    m_fileName = fileName;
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
            error = createSchema(db);
        if (error.isEmpty()) {
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("insert into [user] (id, username, realname, "
                                          "password, isadmin) values (0, ?, ?, ?, 1)"));
            insert.addBindValue(loginName);
            insert.addBindValue(loginName);
            insert.addBindValue(passwordDigest(password));
            if (!insert.exec())
                error = insert.lastError().text();
            else if (!db.commit())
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

void Database::close() {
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
    if (!query.prepare(translateSql(statement))) {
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
    : m_db(db.handle())
    , m_active(m_db.transaction()) {}

TransactionScope::~TransactionScope() {
    if (m_active)
        m_db.rollback();
}

bool TransactionScope::commit() {
    if (!m_active)
        return false;
    m_active = false;
    return m_db.commit();
}

} // namespace zlv
