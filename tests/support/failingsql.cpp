#include "failingsql.h"

#include "store/database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace zlv::test {
namespace {

void failingUpper(sqlite3_context* context, int, sqlite3_value**) {
    const auto* message = static_cast<const QByteArray*>(sqlite3_user_data(context));
    sqlite3_result_error(context, message->constData(), int(message->size()));
}

void deleteMessage(void* message) {
    delete static_cast<QByteArray*>(message);
}

} // namespace

bool failCaseInsensitiveComparisons(Database& db, const QString& message) {
    db.finishReaders(); // the engine changes no function while a statement reads
    if (db.engine() == Engine::Sqlite) {
        const QVariant handle = db.handle().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return false;
        sqlite3* file = *static_cast<sqlite3* const*>(handle.constData());
        auto* kept = new QByteArray(message.toUtf8());
        return sqlite3_create_function_v2(file, "upper", 1, SQLITE_UTF8, kept, failingUpper,
                                          nullptr, nullptr, deleteMessage) == SQLITE_OK;
    }
    // written for the server as it is: the dialect would rewrite upper(text)
    QSqlQuery query(db.handle());
    QString quoted = message;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return query.exec(QStringLiteral("create function public.upper(text) returns text "
                                     "language plpgsql as $$ begin raise exception '%1'; end $$")
                          .arg(quoted)) &&
           query.exec(QStringLiteral("set search_path = public, pg_catalog"));
}

bool refuseInserts(Database& db, const QString& table, const QString& message) {
    db.finishReaders();
    QSqlQuery query(db.handle());
    // written for each engine as it is: the dialect would rewrite the quoted message
    if (db.engine() == Engine::Sqlite)
        return query.exec(QStringLiteral("create trigger zlv_refuse_%1 before insert on %1 begin "
                                         "select raise(abort, '%2'); end")
                              .arg(table, message));
    return query.exec(QStringLiteral("create function zlv_refuse_%1() returns trigger language "
                                     "plpgsql as $$ begin raise exception '%2'; end $$")
                          .arg(table, message)) &&
           query.exec(QStringLiteral("create trigger zlv_refuse_%1 before insert on %1 for each "
                                     "row execute function zlv_refuse_%1()")
                          .arg(table));
}

bool allowInserts(Database& db, const QString& table) {
    db.finishReaders();
    QSqlQuery query(db.handle());
    if (db.engine() == Engine::Sqlite)
        return query.exec(QStringLiteral("drop trigger zlv_refuse_%1").arg(table));
    return query.exec(QStringLiteral("drop trigger zlv_refuse_%1 on %1").arg(table)) &&
           query.exec(QStringLiteral("drop function zlv_refuse_%1()").arg(table));
}

} // namespace zlv::test
