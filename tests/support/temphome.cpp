/*
 * Builds a throwaway program folder and, by engine, a database file in it or a database on the
 * test server. A server that fails is kept as text in m_problem for the fixture to report, while a
 * file that fails ends the run.
 */
#include "temphome.h"

#include "store/database.h"
#include "store/inifile.h"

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

TempHome::TempHome(Engine engine)
    : TempHome(engine == Engine::Sqlite) {
    // The delegated constructor has already made the file for Sqlite. Without a configured server
    // m_server stays null, and ZLV_PREPARE_ENGINE skips the case.
    m_engine = engine;
    if (engine == Engine::Sqlite || !testServer())
        return;
    m_server = std::make_unique<TempServerDatabase>();
    m_problem = m_server->problem();
    if (m_problem.isEmpty())
        m_problem =
            Database::create(m_server->target(), QStringLiteral("admin"), QStringLiteral("secret"));
    IniFile settings(path(QStringLiteral("ZLV.ini")));
    // Written after a successful creation, so m_problem keeps the first failure.
    if (m_problem.isEmpty() && !writeServerSettings(settings, m_server->server()))
        m_problem = settings.writeFailedMessage();
}

TempHome::~TempHome() = default;

DatabaseTarget TempHome::target() const {
    return m_server ? m_server->target() : DatabaseTarget::file(databaseFile());
}

void TempHome::writeFile(const QString& storedName, const QByteArray& bytes) const {
    const QString file = path(storedName);
    // QFile creates no missing directories.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

} // namespace zlv::test
