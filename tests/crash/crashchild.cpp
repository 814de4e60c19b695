// The crash tests' child: does one piece of work on the files named and is killed by its own
// file layer at the change ZLV_KILL_AT_CHANGE (0 or unset: never). It prints a line when a step
// is committed and, when it lives to the end, the number of file changes it made.
#include "crashscenario.h"
#include "killingvfs.h"
#include "shell/backup.h"
#include "store/database.h"
#include "terminals/swipetable.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool openDatabase(zlv::Database& db, const QString& file) {
    if (db.open(file))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
    return false;
}

int run(const QStringList& args) {
    const QString work = args.value(0);
    const QString file = args.value(1);
    if (work == QStringLiteral("create")) {
        const QString error =
            zlv::Database::create(file, crash::kAdministrator, QStringLiteral("pw"));
        if (!error.isEmpty())
            return 1;
        say("created");
        return 0;
    }
    zlv::Database db;
    if (!openDatabase(db, file))
        return 1;
    if (work == QStringLiteral("read")) {
        // what a terminal read does: store the dump, then rebuild the table without repeats
        if (!crash::storeDump(db, crash::terminalDump()))
            return 1;
        say("committed");
        if (!zlv::removeRepeatedSwipes(db, zlv::SwipeTable::pickUp()))
            return 1;
        say("deduplicated");
        return 0;
    }
    if (work == QStringLiteral("rebuild")) {
        if (!zlv::removeRepeatedSwipes(db, zlv::SwipeTable::pickUp()))
            return 1;
        say("deduplicated");
        return 0;
    }
    if (work == QStringLiteral("backup")) {
        const QDir folder(args.value(2));
        for (int i = 0; i < 3; ++i) {
            const QString target =
                folder.filePath(QStringLiteral("2026-03-15-08-00-0%1.bak").arg(i));
            if (!zlv::writeBackup(file, target))
                return 1;
            say(qPrintable(QStringLiteral("backup %1").arg(i)));
        }
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    installKillingVfs(qEnvironmentVariableIntValue("ZLV_KILL_AT_CHANGE"));
    QCoreApplication app(argc, argv);
    const int result = run(app.arguments().mid(1));
    std::printf("changes %ld\n", fileChangesSoFar());
    return result;
}
