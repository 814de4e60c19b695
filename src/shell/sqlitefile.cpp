/*
 * Opens SQLite files as connections that close themselves; both open functions go through
 * openWith(), which returns null and fills *error on failure.
 */
#include "sqlitefile.h"

#include "store/enginefailure.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace zlv {
namespace {

SqliteConnection openWith(const QByteArray& name, int flags, const QString& file, QString* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    // Takes the handle before rc is looked at, since SQLite usually hands one out even when
    // opening fails, and it must be closed.
    SqliteConnection connection(db);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("无法打开数据库文件 %1：%2")
                     .arg(file, fileFailureText(rc, QString::fromUtf8(sqlite3_errstr(rc))));
        return {};
    }
    // Waits up to 5 seconds for another connection's lock before a call reports busy.
    sqlite3_busy_timeout(db, 5000);
    return connection;
}

} // namespace

void CloseSqliteConnection::operator()(sqlite3* db) const {
    // Unlike sqlite3_close(), this does not refuse while statements are still open; the connection
    // is freed after the last one.
    sqlite3_close_v2(db);
}

SqliteConnection openSqliteFile(const QString& file, bool create, QString* error) {
    return openWith(QFile::encodeName(file),
                    SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), file, error);
}

SqliteConnection openSqliteImmutable(const QString& file, QString* error) {
    // A file name reaches the engine as a percent-encoded URI, so a blank, '?' or '#' in it
    // stays part of the name.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() +
                           QByteArrayLiteral("?immutable=1");
    return openWith(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file, error);
}

} // namespace zlv
