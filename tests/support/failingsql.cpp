/*
 * Makes chosen SQL statements fail on purpose by changing the database, so that the code under
 * test runs unaltered. One way replaces the function upper(text) with one that raises an error;
 * the other puts a trigger on a table that raises for a written row, and can be taken off again.
 * The entry points finish the open readers first, then branch on the engine, and their bool result
 * says whether the change itself was accepted.
 */
#include "failingsql.h"

#include "store/database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace zlv::test {
namespace {

// The user data is the pointer given when the function was registered, here the message in UTF-8.
// SQLite copies the error text, so the byte array stays with the registration and serves the next
// call too.
void failingUpper(sqlite3_context* context, int, sqlite3_value**) {
    const auto* message = static_cast<const QByteArray*>(sqlite3_user_data(context));
    sqlite3_result_error(context, message->constData(), int(message->size()));
}

void deleteMessage(void* message) {
    delete static_cast<QByteArray*>(message);
}

// A trigger that refuses every `event` ("insert", "update") of the table's rows, written for
// each engine as it is: the dialect would rewrite the quoted message.
bool refuse(Database& db, const QString& table, const QString& event, const QString& message) {
    db.finishReaders();
    QSqlQuery query(db.handle());
    // Event and table are both part of the name, so an insert and an update trigger can stand on
    // one table, and allow() can rebuild the name: "insert" on "student" gives
    // zlv_refuse_insert_student.
    const QString name = QStringLiteral("zlv_refuse_%1_%2").arg(event, table);
    if (db.engine() == Engine::Sqlite)
        return query.exec(QStringLiteral("create trigger %1 before %2 on %3 begin "
                                         "select raise(abort, '%4'); end")
                              .arg(name, event, table, message));
    return query.exec(QStringLiteral("create function %1() returns trigger language plpgsql as "
                                     "$$ begin raise exception '%2'; end $$")
                          .arg(name, message)) &&
           query.exec(QStringLiteral("create trigger %1 before %2 on %3 for each row execute "
                                     "function %1()")
                          .arg(name, event, table));
}

// Takes away what refuse() put on the table for `event`.
bool allow(Database& db, const QString& table, const QString& event) {
    db.finishReaders();
    QSqlQuery query(db.handle());
    const QString name = QStringLiteral("zlv_refuse_%1_%2").arg(event, table);
    if (db.engine() == Engine::Sqlite)
        return query.exec(QStringLiteral("drop trigger %1").arg(name));
    // The trigger goes first: PostgreSQL will not drop a function that a trigger still depends on.
    return query.exec(QStringLiteral("drop trigger %1 on %2").arg(name, table)) &&
           query.exec(QStringLiteral("drop function %1()").arg(name));
}

} // namespace

bool failCaseInsensitiveComparisons(Database& db, const QString& message) {
    db.finishReaders(); // the engine changes no function while a statement reads
    if (db.engine() == Engine::Sqlite) {
        // The driver hands out its connection as an untyped variant, so the type name is checked
        // before the raw pointer is read from it.
        const QVariant handle = db.handle().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return false;
        sqlite3* file = *static_cast<sqlite3* const*>(handle.constData());
        // SQLite owns the message from the call on: it runs deleteMessage when the function is
        // replaced, when the connection closes, and also when the registration fails. Deleting it
        // here on failure would free it twice.
        auto* kept = new QByteArray(message.toUtf8());
        return sqlite3_create_function_v2(file, "upper", 1, SQLITE_UTF8, kept, failingUpper,
                                          nullptr, nullptr, deleteMessage) == SQLITE_OK;
    }
    // written for the server as it is: the dialect would rewrite upper(text)
    QSqlQuery query(db.handle());
    // The message ends up inside a single-quoted literal, where a quote is written doubled: it's
    // becomes it''s.
    QString quoted = message;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // PostgreSQL searches pg_catalog first unless the path names it, so naming it after public is
    // what lets the new upper() win. The path holds for this session only, while the function
    // stays in the database.
    return query.exec(QStringLiteral("create function public.upper(text) returns text "
                                     "language plpgsql as $$ begin raise exception '%1'; end $$")
                          .arg(quoted)) &&
           query.exec(QStringLiteral("set search_path = public, pg_catalog"));
}

bool refuseInserts(Database& db, const QString& table, const QString& message) {
    return refuse(db, table, QStringLiteral("insert"), message);
}

bool refuseUpdates(Database& db, const QString& table, const QString& message) {
    return refuse(db, table, QStringLiteral("update"), message);
}

bool allowInserts(Database& db, const QString& table) {
    return allow(db, table, QStringLiteral("insert"));
}

bool allowUpdates(Database& db, const QString& table) {
    return allow(db, table, QStringLiteral("update"));
}

} // namespace zlv::test
