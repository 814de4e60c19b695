#include "temphome.h"

#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zlv::test {

TempHome::TempHome(bool withDatabase) {
    QDir root(m_dir.path());
    for (const char* sub : {"data", "text", "htm", "bak"})
        root.mkpath(QString::fromLatin1(sub));
    if (withDatabase) {
        const QString error =
            Database::create(databaseFile(), QStringLiteral("admin"), QStringLiteral("secret"));
        if (!error.isEmpty())
            qFatal("cannot create the test database: %s", qPrintable(error));
    }
}

void TempHome::writeFile(const QString& storedName, const QByteArray& bytes) const {
    const QString file = path(storedName);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

} // namespace zlv::test
