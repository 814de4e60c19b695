/*
 * Converts an older Jet database file into the program's own database and reports what happened.
 * The source is opened first and its differences from the schema noted; then the rows are copied,
 * and a hook before the commit looks for repeated numbers and logs the import. The result gathers
 * all of this, and its summary turns it into text for the user. Two small functions write and
 * parse the progress lines that carry the copied and total counts.
 */
#include "jetconversion.h"

#include "jetheader.h"
#include "jetsource.h"
#include "store/changelog.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>

namespace zlv {
namespace {

// The numbers the program's rules keep unique, where an older program may have let repeats in.
struct UniqueColumn {
    const char* table;
    const char* column;
    const char* condition; // narrows the rows the rule covers, or null
};

// A building's name is only checked among rows with special = 1. Table, column and condition are
// pasted into the SQL as they stand, so they must stay fixed text from this table.
constexpr UniqueColumn kUniqueColumns[] = {
    {"student", "stuid", nullptr},     {"student", "per_card", nullptr},
    {"student", "per_id", nullptr},    {"teacherinfo", "teachid", nullptr},
    {"teacherinfo", "kqnum", nullptr}, {"teacherinfo", "kqid", nullptr},
    {"tmp", "per_id", nullptr},        {"teachtmp", "per_id", nullptr},
    {"user", "username", nullptr},     {"class", "depid", nullptr},
    {"class", "cname", nullptr},       {"nation", "nation", nullptr},
    {"duty", "dutyname", nullptr},     {"build", "name", "special = 1"},
};

// Adds a line for each repeated value to `found` and returns an error text, empty on success.
// Values are compared trimmed and in upper case, so "a1" and " A1 " count as one number with 2
// rows. Empty and blank values are left out, since a missing number is no repeat.
QString repeatedNumbers(Database& db, QStringList* found) {
    for (const UniqueColumn& unique : kUniqueColumns) {
        const QString column =
            QStringLiteral("upper(trim([%1]))").arg(QString::fromUtf8(unique.column));
        QString statement =
            QStringLiteral(
                "select %1, count(*) from [%2] where [%3] is not null and trim([%3]) <> ''")
                .arg(column, QString::fromUtf8(unique.table), QString::fromUtf8(unique.column));
        if (unique.condition)
            statement += QStringLiteral(" and ") + QString::fromUtf8(unique.condition);
        statement += QStringLiteral(" group by %1 having count(*) > 1 order by %1").arg(column);
        const SqlResult r = db.exec(statement);
        if (!r.ok)
            return r.error;
        for (const QVariantList& row : r.rows)
            *found << QStringLiteral("%1.%2：%3（%4 行）")
                          .arg(QString::fromUtf8(unique.table), QString::fromUtf8(unique.column),
                               row.value(0).toString())
                          .arg(row.value(1).toLongLong());
    }
    return {};
}

// An empty list leaves out its heading too, so the summary shows only sections with something to
// say.
void section(QString& text, const QString& heading, const QStringList& lines) {
    if (lines.isEmpty())
        return;
    text += u'\n' + heading + u'\n';
    for (const QString& line : lines)
        text += QStringLiteral("  ") + line + u'\n';
}

// One entry per table of the older file, with the rows it brought.
QString logImport(Database& target, const QString& jetFile, const QList<TableCount>& counts) {
    const QString file = QFileInfo(jetFile).fileName();
    for (const TableCount& count : counts) {
        if (const TableDef* table = schemaTable(count.table); !table || table->sinceVersion > 1)
            continue; // the program's own tables, which the older file does not have
        const ChangeEntry entry{count.table,
                                file,
                                ChangeAction::Imported,
                                {},
                                QStringLiteral("从 %1 导入 %2 行").arg(jetFile).arg(count.rows)};
        // The first entry that cannot be written ends the logging, and its error goes back through
        // the hook to the copy.
        if (QString error = target.changeLog().write(entry); !error.isEmpty())
            return error;
    }
    return {};
}

} // namespace

// Looks at the header only; true does not promise that the conversion will succeed.
bool isJetDatabaseFile(const QString& path) {
    return inspectJetHeader(path).kind != JetFileKind::NotJet;
}

QString JetConversion::summary(const QString& sourceFile) const {
    QString text = QStringLiteral("旧版数据库转换记录\n原文件：%1\n")
                       .arg(QDir::toNativeSeparators(sourceFile));
    // After a failure only the error is given, although the lists of unknown and missing tables
    // may already be filled.
    if (!converted()) {
        text += QStringLiteral("转换失败：%1\n").arg(copy.error);
        return text;
    }
    QStringList counts;
    qint64 rows = 0;
    for (const TableCount& count : copy.counts) {
        counts << QStringLiteral("%1\t%2 行").arg(count.table).arg(count.rows);
        rows += count.rows;
    }
    section(text, QStringLiteral("已转换 %1 个数据表，共 %2 行：").arg(counts.size()).arg(rows),
            counts);
    section(text, QStringLiteral("没有转换的数据表（本系统不使用）："), unknownTables);
    section(text, QStringLiteral("没有转换的列（本系统不使用）："), unknownColumns);
    section(text, QStringLiteral("原文件中没有、已建为空表的数据表："), missingTables);
    section(text, QStringLiteral("原文件中没有、已留空的列："), missingColumns);
    section(text,
            QStringLiteral("本系统要求不重复、原文件中却重复的编号（已原样转换，请核对修改）："),
            repeatedNumbers);
    return text;
}

JetConversion convertJetDatabase(const QString& jetFile, const DatabaseTarget& to,
                                 const CopyProgress& progress) {
    JetConversion conversion;
    JetSource source;
    if (!source.open(jetFile)) {
        conversion.copy.error = source.error();
        return conversion;
    }
    conversion.unknownTables = source.unknownTables();
    conversion.unknownColumns = source.unknownColumns();
    conversion.missingTables = source.missingTables();
    conversion.missingColumns = source.missingColumns();
    CopyOptions options;
    options.progress = progress;
    // Runs on the target while the copy is still uncommitted, so the import entries belong to the
    // same transaction as the rows. The captured references stay valid because copyDatabase
    // returns before they go out of scope.
    options.beforeCommit = [&conversion, &jetFile](Database& target,
                                                   const QList<TableCount>& counts) {
        // Repeated numbers do not stop the conversion, they are only collected; a failing query
        // does.
        if (QString error = repeatedNumbers(target, &conversion.repeatedNumbers); !error.isEmpty())
            return error;
        return logImport(target, jetFile, counts);
    };
    conversion.copy = copyDatabase(source, to, options);
    // The hook may have found repeats before the copy failed; they would describe rows that were
    // not kept.
    if (!conversion.converted())
        conversion.repeatedNumbers.clear();
    return conversion;
}

// 50 of 200 rows gives "progress 50 200" and a line end; readProgressLine must be changed along
// with this form.
QByteArray progressLine(qint64 copied, qint64 inAll) {
    return QByteArrayLiteral("progress ") + QByteArray::number(copied) + ' ' +
           QByteArray::number(inAll) + '\n';
}

// Wants exactly three words parted by single spaces; a doubled space makes an empty fourth word
// and is refused.
bool readProgressLine(const QByteArray& line, qint64* copied, qint64* inAll) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "progress")
        return false;
    bool copiedOk = false;
    bool inAllOk = false;
    *copied = words[1].toLongLong(&copiedOk);
    *inAll = words[2].toLongLong(&inAllOk);
    // The outputs are written before this check: "progress 5 x" returns false with `copied` at 5
    // and `inAll` at 0, so callers must use them only after true.
    return copiedOk && inAllOk;
}

} // namespace zlv
