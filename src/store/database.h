#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace zlv {

class Database;

// A database statement with its bound values; values typed by users are always bound.
struct SqlResult {
    bool ok = false;
    QString error;
    QList<QVariantList> rows;
};

// One SQLite connection to the database file, opened shared (WAL journal and a busy time-out)
// so that other processes and the program's own second connection may use the file at once.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file. Refuses a missing file and a file that is not a database
    // without creating or changing anything; lastError() says why.
    [[nodiscard]] bool open(const QString& fileName,
                            const QString& connectionName = QStringLiteral("main"));
    // Creates a new database file with the schema and a first administrator account.
    [[nodiscard]] static QString create(const QString& fileName, const QString& loginName,
                                        const QString& password);
    void close();
    bool isOpen() const;

    QString fileName() const { return m_fileName; }
    QString connectionName() const { return m_connectionName; }
    QString lastError() const { return m_lastError; }
    QSqlDatabase handle() const;

    // Runs one statement (translated from the program's dialect) with positional bound values.
    SqlResult exec(const QString& statement, const QVariantList& values = {});

private:
    QString m_fileName;
    QString m_connectionName;
    QString m_lastError;
};

// Stored values: dates as text "yyyy-MM-dd HH:mm:ss", booleans as 0/1.
QVariant toStoredValue(const QVariant& value);

// All writes between construction and commit() form one transaction; without commit() they
// are rolled back when the scope ends.
class TransactionScope {
public:
    explicit TransactionScope(Database& db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace zlv
