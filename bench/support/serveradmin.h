/*
 * Runs a single statement over a short-lived PostgreSQL connection, opened and removed within the
 * call.
 */
#pragma once

#include "store/databasetarget.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace zlv::bench {

// One statement on the server's administration database (creating and dropping a scratch one).
inline bool runOnServer(const ServerSettings& admin, const QString& statement) {
    bool ok = false;
    {
        // The inner block destroys the handle and its query before removeDatabase, which would
        // otherwise warn that the connection is still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setDatabaseName(admin.name);
        db.setUserName(admin.user);
        ok = db.open() && QSqlQuery(db).exec(statement);
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return ok;
}

} // namespace zlv::bench
