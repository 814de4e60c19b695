#include "database.h"

#include "answerwatchdog.h"
#include "batchedinserts.h"
#include "changelog.h"
#include "passworddigest.h"
#include "schema.h"
#include "schemaversion.h"
#include "serverhandle.h"
#include "sqldialect.h"
#include "textorder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <libpq-fe.h>
#include <optional>
#include <utility>

namespace zlv {
namespace {

// A server that does not answer at all is given up after 20 s (its own time-outs, the dialect's
// connection options, end slow statements and lock waits before that).
constexpr std::chrono::milliseconds kAnswerTimeout{20000};

QString uniqueConnectionName(const QString& wanted) {
    if (!QSqlDatabase::contains(wanted))
        return wanted;
    return wanted + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QSqlDatabase openSqlite(const QString& fileName, const QString& connectionName) {
    const SqlDialect& file = SqlDialect::of(Engine::Sqlite);
    QSqlDatabase db = QSqlDatabase::addDatabase(file.driverName(), connectionName);
    db.setDatabaseName(fileName);
    db.setConnectOptions(file.connectOptions());
    // statements order texts by pinyin and fold letter case as the server does
    if (db.open() && !installTextOrder(db))
        db.close();
    return db;
}

// Database files this program holds open, so that a write-ahead log beside one can be told from
// a log one of its own connections is writing (a log left behind means a session that did not
// end: the engine removes the log when the last connection closes).
class HeldFiles {
public:
    static HeldFiles& instance() {
        static HeldFiles files;
        return files;
    }
    bool holds(const QString& file) {
        const QMutexLocker lock(&m_mutex);
        return m_count.value(file) > 0;
    }
    void take(const QString& file) {
        const QMutexLocker lock(&m_mutex);
        ++m_count[file];
    }
    void release(const QString& file) {
        const QMutexLocker lock(&m_mutex);
        if (--m_count[file] <= 0)
            m_count.remove(file);
    }

private:
    QMutex m_mutex;
    QHash<QString, int> m_count;
};

// Reading every page costs time that grows with the years of history, so the whole file is
// checked only when a session before ended without closing it; any file is checked for being
// a database of ours, which reads its first pages (a file cut short fails there too).
bool mayBeDamaged(const QString& file) {
    return QFileInfo::exists(file + QStringLiteral("-wal")) && !HeldFiles::instance().holds(file);
}

// Empty when every page of the file reads as intact; why not otherwise.
QString damageFound(const QSqlDatabase& db) {
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("pragma quick_check")) || !check.next())
        return check.lastError().text();
    const QString verdict = check.value(0).toString();
    return verdict == u"ok" ? QString() : QStringLiteral("文件已损坏：%1").arg(verdict);
}

QSqlDatabase openServer(const ServerSettings& server, const QString& connectionName) {
    const SqlDialect& dialect = SqlDialect::of(Engine::PostgreSql);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.name);
    db.setUserName(server.user);
    db.setConnectOptions(dialect.connectOptions());
    db.open();
    return db;
}

// How many tables named `onlyTable` (of any name when empty) the database has; nothing when that
// cannot be read, with the engine's error in *error.
std::optional<int> countTables(const QSqlDatabase& db, const SqlDialect& dialect,
                               const QString& onlyTable = {}, QSqlError* error = nullptr) {
    const BoundStatement count = dialect.tableCount(onlyTable);
    QSqlQuery query(db);
    if (query.prepare(count.text)) {
        for (const QVariant& value : count.values)
            query.addBindValue(value);
        if (query.exec() && query.next())
            return query.value(0).toInt();
    }
    if (error)
        *error = query.lastError();
    return std::nullopt;
}

// The first administrator of a new database.
Database::Filler firstAdministrator(const QString& loginName, const QString& password) {
    return [=](Database& db) {
        return db
            .exec(QStringLiteral("insert into [user] (id, username, realname, password, isadmin) "
                                 "values (0, ?, ?, ?, 1)"),
                  {loginName, loginName, passwordDigest(password)})
            .error;
    };
}

} // namespace

Database::Database()
    : m_answerTimeout(kAnswerTimeout)
    , m_changeLog(std::make_unique<ChangeLog>(*this)) {}

Database::~Database() {
    close();
}

QString Database::failureText(const QSqlError& error, const QString& operation) {
    EngineFailure kind = dialect().classifyFailure(error);
    if (dialect().canLoseConnection() && !m_connectionName.isEmpty()) {
        // the client library knows its connection broke whatever words the error carries
        const PGconn* connection = serverHandle(handle());
        if (std::exchange(m_answerCut, false))
            kind = EngineFailure::TimedOut;
        else if (connection && PQstatus(connection) == CONNECTION_BAD)
            kind = EngineFailure::ConnectionLost;
        if (kind == EngineFailure::ConnectionLost || kind == EngineFailure::TimedOut)
            m_connectionLost = true;
    }
    return engineFailureText(kind, error.text(), operation);
}

bool Database::ensureConnected() {
    // rows queued for the transaction are written before anything else reads or writes
    return writeQueuedRows() && (!m_connectionLost || reconnect());
}

BatchedInserts* Database::batchedInserts() {
    if (!dialect().batchesInserts() || !m_inTransaction)
        return nullptr;
    if (!m_batched)
        m_batched = std::make_unique<BatchedInserts>(*this);
    return m_batched.get();
}

bool Database::writeQueuedRows() {
    if (!m_batched || m_batched->flush())
        return true;
    m_lastError = m_batched->failure();
    return false;
}

void Database::dropQueuedRows() {
    if (m_batched)
        m_batched->reset();
}

bool Database::reconnect() {
    if (m_inTransaction) {
        // what the transaction wrote went with the connection: its statements must all fail
        m_lastError = engineFailureText(EngineFailure::ConnectionLost, {}, {});
        return false;
    }
    finishReaders();
    QSqlDatabase db = handle();
    db.close();
    if (!db.open()) {
        const QSqlError error = db.lastError();
        m_lastError =
            engineFailureText(EngineFailure::ConnectionLost,
                              QStringLiteral("重新连接没有成功。") +
                                  engineFailureText(dialect().classifyFailure(error), error.text(),
                                                    QStringLiteral("连接数据库服务器")),
                              {});
        return false;
    }
    m_connectionLost = false;
    ++m_connectionNumber;
    return true;
}

bool Database::awaitAnswer(const std::function<bool()>& call) {
    const PGconn* connection = dialect().canLoseConnection() ? serverHandle(handle()) : nullptr;
    const int socket = connection ? PQsocket(connection) : -1;
    if (socket < 0)
        return call();
    if (!m_watchdog)
        m_watchdog = std::make_unique<AnswerWatchdog>();
    m_watchdog->arm(socket, m_answerTimeout);
    const bool ok = call();
    const bool cut = m_watchdog->disarm();
    m_answerCut = cut && !ok;
    return ok;
}

bool Database::open(const DatabaseTarget& target, const QString& connectionName) {
    if (!target.isServer())
        return open(target.fileName, connectionName);
    close();
    m_lastError.clear();
    m_target = target;
    m_connectionName = uniqueConnectionName(connectionName);
    bool opened = false;
    {
        QSqlDatabase db = openServer(target.server, m_connectionName);
        if (!db.isOpen())
            m_lastError = failureText(db.lastError(), QStringLiteral("连接数据库服务器"));
        else if (countTables(db, dialect(), QStringLiteral("student")).value_or(0) <= 0)
            m_lastError = QStringLiteral("不是本系统的数据库");
        else
            opened = true;
    }
    if (opened)
        return upgradeOpenedSchema();
    close();
    return false;
}

bool Database::upgradeOpenedSchema() {
    m_lastError = upgradeSchema(*this, m_schemaSteps);
    if (m_lastError.isEmpty())
        return true;
    const QString why = m_lastError;
    close();
    m_lastError = why;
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
    const QString held = QFileInfo(fileName).canonicalFilePath();
    const bool checkEveryPage = mayBeDamaged(held);
    bool opened = false;
    {
        QSqlDatabase db = openSqlite(fileName, m_connectionName);
        QSqlError probeError;
        std::optional<int> ours;
        // Nothing is written before the file has proved to be an intact database of ours.
        if (!db.isOpen()) {
            m_lastError = failureText(db.lastError(), QStringLiteral("打开数据库文件"));
        } else if (const QString damage = checkEveryPage ? damageFound(db) : QString();
                   !damage.isEmpty()) {
            m_lastError = damage;
        } else if (ours = countTables(db, dialect(), QStringLiteral("student"), &probeError);
                   !ours) {
            m_lastError = failureText(probeError, QStringLiteral("读取数据库文件"));
        } else if (*ours == 0) {
            m_lastError = QStringLiteral("不是本系统的数据库文件");
        } else {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            m_heldFile = held;
            HeldFiles::instance().take(held);
            opened = true;
        }
    }
    if (opened)
        return upgradeOpenedSchema();
    close();
    return false;
}

QString Database::create(const QString& fileName, const QString& loginName,
                         const QString& password) {
    return create(DatabaseTarget::file(fileName), loginName, password);
}

QString Database::create(const DatabaseTarget& target, const QString& loginName,
                         const QString& password) {
    if (!target.isServer() && QFileInfo::exists(target.fileName))
        return QStringLiteral("file already exists: %1").arg(target.fileName);
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        return problem;
    return create(target, firstAdministrator(loginName, password));
}

QString Database::create(const DatabaseTarget& target, const Filler& fill) {
    const bool server = target.isServer();
    if (!server && QFileInfo::exists(target.fileName))
        return QStringLiteral("file already exists: %1").arg(target.fileName);
    // A file is built under a name of its own and renamed into place when complete: a creation
    // that fails or is cut off leaves no file that looks like a database, only this one, which
    // the next creation replaces. A server creates everything in one transaction.
    const QString building = target.fileName + QStringLiteral(".creating");
    if (!server)
        removeUnfinishedCreation(target.fileName);
    QString error;
    {
        Database db;
        db.m_target = server ? target : DatabaseTarget::file(building);
        db.m_connectionName = uniqueConnectionName(QStringLiteral("create"));
        QSqlDatabase handle = server ? openServer(target.server, db.m_connectionName)
                                     : openSqlite(building, db.m_connectionName);
        if (!handle.isOpen()) {
            error = handle.lastError().text();
        } else if (server && countTables(handle, db.dialect()).value_or(-1) != 0) {
            error = QStringLiteral("数据库不是空的：%1").arg(target.server.name);
        } else {
            TransactionScope transaction(db);
            if (!transaction.isActive())
                error = handle.lastError().text();
            else if (error = createSchema(handle, target.engine);
                     error.isEmpty() &&
                     (error = writeSchemaVersion(db, schemaVersionAfter())).isEmpty())
                error = fill(db);
            if (error.isEmpty() && !transaction.commit())
                error = handle.lastError().text();
        }
        if (error.isEmpty() && !server)
            QSqlQuery(handle).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // a WAL database leaves no -wal or -shm file once its last connection closes
    }
    if (server)
        return error;
    if (error.isEmpty() && !QFile::rename(building, target.fileName))
        error = QStringLiteral("cannot create %1").arg(target.fileName);
    if (!error.isEmpty())
        QFile::remove(building);
    return error;
}

void Database::removeUnfinishedCreation(const QString& fileName) {
    for (const QString& leftover :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(fileName + QStringLiteral(".creating") + leftover);
}

void Database::close() {
    m_translations.clear(); // the next opening may be of the other engine
    m_inTransaction = false;
    dropQueuedRows();
    m_connectionLost = false;
    m_watchdog.reset();
    if (!m_heldFile.isEmpty())
        HeldFiles::instance().release(std::exchange(m_heldFile, QString()));
    if (m_connectionName.isEmpty())
        return;
    finishReaders();
    m_changeLog->releaseStatement();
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

void Database::finishReaders() {
    for (OpenReader* reader : std::as_const(m_readers))
        reader->finishReading();
}

QString Database::translate(const QString& statement) const {
    // a program's statements are few; values are bound, never part of the text
    constexpr qsizetype kKept = 512;
    if (const auto kept = m_translations.constFind(statement); kept != m_translations.cend())
        return *kept;
    if (m_translations.size() >= kKept)
        m_translations.clear();
    return *m_translations.insert(statement, dialect().translate(statement));
}

SqlResult Database::exec(const QString& statement, const QVariantList& values) {
    finishReaders();
    SqlResult result;
    if (!ensureConnected()) {
        result.error = m_lastError;
        return result;
    }
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    // a server prepares only queries and changes of rows: a statement without values (a lock,
    // a table made or dropped) runs as it is
    const bool prepared = !values.isEmpty() || dialect().preparesStatementsWithoutValues();
    // A failing statement spoils a server's whole transaction, while the file's goes on without
    // it: inside a transaction each statement gets a savepoint, so a failure the caller accepts
    // (a register row that cannot be written) costs that statement only, as with the file.
    const bool guarded = dialect().failureSpoilsTransaction() && m_inTransaction;
    QSqlQuery savepoint(handle());
    if (guarded)
        savepoint.exec(QStringLiteral("savepoint zlv_statement"));
    const auto run = [&] {
        if (!prepared)
            return query.exec(translate(statement));
        if (!query.prepare(translate(statement)))
            return false;
        for (const QVariant& v : values)
            query.addBindValue(toStoredValue(v));
        return query.exec();
    };
    if (!awaitAnswer(run)) {
        result.error = failureText(query.lastError(), QStringLiteral("数据库操作"));
        if (guarded)
            savepoint.exec(QStringLiteral("rollback to savepoint zlv_statement"));
        return result;
    }
    result.rowsAffected = query.numRowsAffected();
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << columnValue(query, i);
        result.rows << row;
    }
    query.finish(); // the server's driver reads rows as they come: all of them before the next
    if (guarded)
        savepoint.exec(QStringLiteral("release savepoint zlv_statement"));
    result.ok = true;
    return result;
}

bool Database::lockTable(const QString& table) {
    const QString lock = dialect().lockTable(table);
    if (lock.isEmpty())
        return true;
    const SqlResult r = exec(lock);
    if (!r.ok)
        m_lastError = r.error;
    return r.ok;
}

bool Database::takeTurns(const QString& name) {
    const QString turn = dialect().takeTurns();
    if (turn.isEmpty())
        return true;
    const SqlResult r = exec(turn, {name});
    if (!r.ok)
        m_lastError = r.error;
    return r.ok;
}

QStringList Database::columnsOf(const QString& table) {
    const QString bare = QString(table).remove(u'[').remove(u']').remove(u'"');
    const BoundStatement columns = dialect().columnsOfTable(bare);
    const SqlResult r = exec(columns.text, columns.values);
    QStringList names;
    for (const QVariantList& row : r.rows)
        names << row.value(1).toString();
    return names;
}

QStringList Database::tableNames() {
    const SqlResult r = exec(dialect().tableNames());
    QStringList names;
    for (const QVariantList& row : r.rows)
        names << row.value(0).toString();
    return names;
}

QVariant columnValue(const QSqlQuery& query, int column) {
    // the file's driver already gives a null text
    if (query.driver()->dbmsType() == QSqlDriver::PostgreSQL && query.isNull(column))
        return QVariant(QMetaType::fromType<QString>());
    return query.value(column);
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

bool Database::beginTransaction() {
    finishReaders();
    if (!ensureConnected())
        return false;
    // a transaction takes its locks as it writes, so a rule that asks the office before it
    // writes holds nothing while the question is open (on the file, a write that meets another
    // connection's newer write is refused as busy rather than waited for)
    if (awaitAnswer([this] { return handle().transaction(); }))
        return true;
    m_lastError = failureText(handle().lastError(), QStringLiteral("开始保存"));
    return false;
}

TransactionScope::TransactionScope(Database& db)
    : m_db(db)
    , m_active(!db.m_inTransaction && db.beginTransaction()) {
    if (m_active)
        m_db.m_inTransaction = true;
}

TransactionScope::~TransactionScope() {
    if (m_active) {
        m_db.dropQueuedRows();
        m_db.handle().rollback();
        m_db.m_inTransaction = false;
    }
}

bool TransactionScope::commit() {
    if (!m_active)
        return false;
    m_active = false;
    const bool written = m_db.writeQueuedRows();
    m_db.dropQueuedRows();
    m_db.m_inTransaction = false;
    if (!written) {
        // the rows that could not be written take the transaction with them
        m_db.handle().rollback();
        return false;
    }
    if (m_db.awaitAnswer([this] { return m_db.handle().commit(); }))
        return true;
    m_db.m_lastError = m_db.failureText(m_db.handle().lastError(), QStringLiteral("保存"));
    // a transaction the engine could not end is still open on the file: end it
    m_db.handle().rollback();
    return false;
}

} // namespace zlv
