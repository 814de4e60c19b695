#pragma once

#include "databasetarget.h"
#include "enginefailure.h"
#include "schemaversion.h"
#include "sqldialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>

namespace zlv {

class AnswerWatchdog;
class BatchedInserts;
class ChangeLog;
class Database;

// Something that keeps a statement open between calls (rows fetched as they are needed) and can
// let go of it: SQLite refuses to drop a table while another statement of the connection is
// still reading, and a reading statement would see rows change under it.
class OpenReader {
public:
    virtual void finishReading() = 0;

protected:
    ~OpenReader() = default;
};

// A database statement with its bound values; values typed by users are always bound.
struct SqlResult {
    bool ok = false;
    QString error;
    QList<QVariantList> rows;
    int rowsAffected = 0; // by a change of rows
};

// One connection: to the SQLite database file, opened shared (WAL journal and a busy time-out)
// so that other processes and the program's own second connection may use the file at once, or
// to a PostgreSQL database that several computers use at once. Statements are written in the
// program's dialect and translated for the engine.
//
// Nothing waits for ever: the file waits a few seconds for another connection's write, and a
// server connection has time-outs for connecting, for locks and for statements, and a bound on
// any wait for its answer. A server connection that is lost is opened again by the next
// statement outside a transaction; failures are told in the office's words, then the engine's.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The changes of the schema an opened database is brought up with (the program's own unless
    // set before opening).
    void setSchemaSteps(QList<SchemaStep> steps) { m_schemaSteps = std::move(steps); }
    // Opens an existing database file. Refuses a missing file and a file that is not a database
    // without creating or changing anything; lastError() says why.
    [[nodiscard]] bool open(const QString& fileName,
                            const QString& connectionName = QStringLiteral("main"));
    // Opens the file or the server database; a server database must hold the program's tables.
    [[nodiscard]] bool open(const DatabaseTarget& target,
                            const QString& connectionName = QStringLiteral("main"));
    // Creates a new database file with the schema and a first administrator account.
    [[nodiscard]] static QString create(const QString& fileName, const QString& loginName,
                                        const QString& password);
    // The same in an existing, empty server database (a file target creates the file).
    [[nodiscard]] static QString create(const DatabaseTarget& target, const QString& loginName,
                                        const QString& password);
    // Fills a database being created, inside its transaction; returns the engine's message.
    using Filler = std::function<QString(Database&)>;
    // A new database with the schema, then whatever `fill` writes, all or nothing. A file must
    // not exist yet; a server database must exist and hold no table.
    [[nodiscard]] static QString create(const DatabaseTarget& target, const Filler& fill);
    // Removes what a creation of the file that was cut off (a killed process) left beside it.
    static void removeUnfinishedCreation(const QString& fileName);
    void close();
    bool isOpen() const;

    const DatabaseTarget& target() const { return m_target; }
    Engine engine() const { return m_target.engine; }
    // Everything in which this database's engine differs from the other.
    const SqlDialect& dialect() const { return SqlDialect::of(engine()); }
    QString fileName() const { return m_target.fileName; }
    QString connectionName() const { return m_connectionName; }
    QString lastError() const { return m_lastError; }
    QSqlDatabase handle() const;

    // How long a statement on a server may wait for an answer before its connection is taken
    // for lost; the server's own statement time-out ends a slow statement before that.
    void setAnswerTimeout(std::chrono::milliseconds limit) { m_answerTimeout = limit; }
    // A failure found the server connection lost; the next statement opens it again.
    bool connectionLost() const { return m_connectionLost; }
    // Opens a lost server connection again with the same settings; false (lastError() says
    // why) when the server cannot be reached. Never inside a transaction: its writes are gone.
    [[nodiscard]] bool reconnect();
    // What "重新登录" does when a lost connection cannot be opened again: the shell's new
    // login, which starts the session over.
    void setReloginHandler(std::function<void()> handler) { m_relogin = std::move(handler); }
    void relogin() const {
        if (m_relogin)
            m_relogin();
    }
    // Every path that runs a statement calls this first: reconnects a lost connection.
    [[nodiscard]] bool ensureConnected();
    // Counts reconnections: statements prepared on an earlier connection are gone with it.
    int connectionNumber() const { return m_connectionNumber; }
    // Runs one call that waits for the engine (a prepare, an exec, a commit); on a server the
    // wait ends at the answer time-out, as a broken connection.
    [[nodiscard]] bool awaitAnswer(const std::function<bool()>& call);
    // The text shown for an engine error of `operation` (what the office asked for, e.g.
    // "保存记录"): the kind's sentence, then the engine's words. A lost connection is remembered
    // here, so every failure of a statement goes through it.
    [[nodiscard]] QString failureText(const QSqlError& error, const QString& operation);

    // Runs one statement (translated from the program's dialect) with positional bound values.
    // Open readers are finished first.
    SqlResult exec(const QString& statement, const QVariantList& values = {});
    // True inside a TransactionScope's transaction.
    bool inTransaction() const { return m_inTransaction; }
    // Inside a transaction on a server: the queue that writes new rows many to a statement,
    // before any other statement and before the commit. Nothing on the file (its inserts cost
    // no round trip) or outside a transaction, where rows are written at once.
    [[nodiscard]] BatchedInserts* batchedInserts();
    // Who changed what: each store, deletion and event writes its entry here.
    ChangeLog& changeLog() { return *m_changeLog; }
    // A statement of the program's dialect as this engine runs it.
    // The same statements come again and again (a store per column set, a listing's pages):
    // their translations are kept.
    QString translate(const QString& statement) const;

    // Inside a transaction: keeps other connections from writing the table until it ends, so a
    // rule that reads before it writes (unique numbers, free slots) sees every stored row. The
    // file needs nothing: its writers take turns anyway.
    [[nodiscard]] bool lockTable(const QString& table);
    // Inside a transaction: one connection at a time past this point for `name` (a scratch
    // table the server's seats share, for example) until the transaction ends.
    [[nodiscard]] bool takeTurns(const QString& name);
    // The columns of a table as the engine names them, the server's row identity left out.
    QStringList columnsOf(const QString& table);
    // The tables of the database (lower case), in no particular order.
    QStringList tableNames();

    // Readers registered here are finished before the connection runs a statement of its own,
    // starts a transaction, writes a row or closes.
    void addOpenReader(OpenReader* reader) { m_readers << reader; }
    void removeOpenReader(OpenReader* reader) { m_readers.removeAll(reader); }
    void finishReaders();

private:
    friend class TransactionScope;

    bool beginTransaction();
    // After a connection opened: brings the schema up to the program's version; false (lastError
    // says why) for a database this program cannot use.
    bool upgradeOpenedSchema();
    // Writes the rows queued for the transaction; false (lastError says why) once a write failed.
    bool writeQueuedRows();
    // The transaction ended: rows still queued are not written.
    void dropQueuedRows();

    QList<OpenReader*> m_readers;
    QList<SchemaStep> m_schemaSteps = schemaSteps();
    DatabaseTarget m_target;
    QString m_heldFile;           // the open file, as the program's connections name it
    bool m_inTransaction = false; // a server starts no transaction inside another
    QString m_connectionName;
    QString m_lastError;
    std::chrono::milliseconds m_answerTimeout;
    std::unique_ptr<AnswerWatchdog> m_watchdog; // made on a server's first statement
    bool m_answerCut = false;                   // the last wait was ended by the watchdog
    bool m_connectionLost = false;
    int m_connectionNumber = 0;
    std::function<void()> m_relogin;
    std::unique_ptr<BatchedInserts> m_batched; // made on a server's first transaction that asks
    std::unique_ptr<ChangeLog> m_changeLog;
    mutable QHash<QString, QString> m_translations;
};

// A column of the query's current row; a null reads alike from both engines (a null text, where
// the server's driver would give the column type's zero).
QVariant columnValue(const QSqlQuery& query, int column);

// Stored values: dates as text "yyyy-MM-dd HH:mm:ss", booleans as 0/1.
QVariant toStoredValue(const QVariant& value);

// All writes between construction and commit() form one transaction; without commit() they
// are rolled back when the scope ends. A scope inside another one's transaction is inactive and
// its writes join the outer transaction.
class TransactionScope {
public:
    explicit TransactionScope(Database& db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    Database& m_db;
    bool m_active = false;
};

} // namespace zlv
