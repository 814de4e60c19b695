/*
 * Runs a test's SQL and reports a failing statement as a non-fatal failure, so both helpers still
 * return and leave it to the caller whether to go on.
 */
#include "sqlrows.h"

#include "store/database.h"

#include <gtest/gtest.h>

namespace zlv::test {

QStringList sqlRows(Database& db, const QString& sql, const QVariantList& values) {
    QStringList out;
    const SqlResult r = db.exec(sql, values);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    for (const QVariantList& row : r.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << v.toString();
        // A null cell reads as empty text: 1, null, x becomes "1||x".
        out << cells.join(u'|');
    }
    return out;
}

bool execOrFail(Database& db, const QString& sql, const QVariantList& values) {
    const SqlResult r = db.exec(sql, values);
    EXPECT_TRUE(r.ok) << "fixture write failed: " << sql.toStdString() << "\n"
                      << r.error.toStdString();
    return r.ok;
}

} // namespace zlv::test
