// Converting an office's older database: a demo office with a million pick-up swipes written as
// a Jet 4.0 file, converted into a new database file, beside mdbtools' own dump of the same
// tables as CSV (mdb-export), the plain baseline:
//   bench_jet [swipes]
#include "jet/jetconversion.h"
#include "jet/jetsource.h"
#include "support/jetoffice.h"
#include "support/stopwatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace zlv;
using namespace zlv::bench;

namespace {

// Every table of the file dumped as CSV, the way an office would get its data out by hand.
bool exportEveryTable(const QString& file, const QStringList& tables) {
    for (const QString& table : tables) {
        QProcess dump;
        dump.setStandardOutputFile(QProcess::nullDevice());
        dump.start(QStringLiteral("mdb-export"), {file, table});
        if (!dump.waitForFinished(-1) || dump.exitCode() != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qint64 swipes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kindergarten.zvd"));
    const QList<test::JetTable> office = test::jetOffice({500, 40, swipes, 100'000});
    QStringList tables;
    qint64 rows = 0;
    for (const test::JetTable& table : office) {
        tables << table.name;
        rows += table.rowCount;
    }

    QString error;
    const double writing = bestOf(1, [&] { error = test::writeJetFile(file, office); });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "cannot write the Jet file: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("demo office: %lld rows (%lld pick-up swipes), Jet file %.1f MiB, written in "
                "%.0f ms\n",
                static_cast<long long>(rows), static_cast<long long>(swipes),
                double(QFile(file).size()) / (1 << 20), writing);

    bool exported = true;
    const double baseline =
        bestOf(3, [&] { exported = exportEveryTable(file, tables) && exported; });
    if (!exported) {
        std::fprintf(stderr, "mdb-export failed (is mdbtools installed?)\n");
        return 1;
    }
    // the reading alone: the file's rows decoded into the values the copy writes
    const double reading = bestOf(3, [&] {
        JetSource source;
        if (!source.open(file)) {
            error = source.error();
            return;
        }
        for (const TableDef& table : schemaTables())
            if (QString failed = source.readRows(table, [](const QVariantList&) { return true; });
                !failed.isEmpty())
                error = failed;
    });
    const QString target = dir.filePath(QStringLiteral("converted.zvd"));
    const double conversion = bestOf(3, [&] {
        QFile::remove(target);
        const JetConversion converted = convertJetDatabase(file, DatabaseTarget::file(target));
        if (!converted.converted())
            error = converted.copy.error;
    });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "conversion failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%-44s %10.0f ms\n", "mdb-export of every table as CSV (baseline)", baseline);
    std::printf("%-44s %10.0f ms\n", "  of which reading the file", reading);
    std::printf("%-44s %10.0f ms\n", "conversion into a new database file", conversion);
    std::printf("%-44s %10.2f (target <= 2)\n", "ratio", conversion / baseline);
    return 0;
}
