/*
 * Writes databases in the older program's Jet format, converts them and reads the results back
 * through datasets and queries. The first tests call convertJetDatabase directly; those under
 * ZLV_PROGRAM use the built program through its command line, the start-up and the restore window.
 * There the fake services hold a queue of scripts, one for each dialog, which must be filled in
 * the order the dialogs appear before the call that opens them. Several tests compare the source
 * file's bytes before and after, since a conversion may only read it.
 */
#include "app/appcontext.h"
#include "jet/jetconversion.h"
#include "shell/logindialog.h"
#include "shell/olddatabase.h"
#include "shell/restoredialog.h"
#include "shell/shellcommands.h"
#include "shell/startup.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/dataset.h"
#include "support/fakeservices.h"
#include "support/jetoffice.h"
#include "support/temphome.h"
#include "support/testserver.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Returns the path so that writing can be nested in a declaration. A failure is recorded without
// stopping, because googletest's fatal assertions cannot be used in a function that returns a
// value.
QString written(const QString& path, const QList<test::JetTable>& tables,
                const test::JetFileOptions& options = {}) {
    const QString error = test::writeJetFile(path, tables, options);
    if (!error.isEmpty())
        ADD_FAILURE() << "cannot write the Jet file: " << error.toStdString();
    return path;
}

qsizetype columnIndex(const test::JetTable& table, const QString& name) {
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name)
            return i;
    // The test is marked as failed but goes on with index 0, which is valid for a table with at
    // least one column.
    ADD_FAILURE() << "no column " << name.toStdString();
    return 0;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as one without bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value as the office would read it, whichever form it came in.
QString shown(const QVariant& value) {
    // Null gets a text of its own, so it does not compare equal to an empty string.
    if (value.isNull())
        return QStringLiteral("<null>");
    // The Jet side and the converted side may hold one value in different types, so both are
    // brought to a common text: a bare date equals a date-time at midnight, and true equals the
    // integer 1.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    case QMetaType::QByteArray:
        // Size and hash reveal any difference in a long binary value without printing its bytes in
        // the failure message.
        return QStringLiteral("%1 bytes %2")
            .arg(value.toByteArray().size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha1).toHex()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Every row of every table of the Jet file, as the converted database's datasets show it.
void expectEveryValueEqual(const QList<test::JetTable>& tables, const DatabaseTarget& converted) {
    Database db;
    // A failed assertion leaves only this helper, at the first difference, and so avoids one
    // message per remaining cell. The caller continues.
    ASSERT_TRUE(db.open(converted, QStringLiteral("read-back"))) << db.lastError().toStdString();
    for (const test::JetTable& table : tables) {
        // The table must exist in today's schema, because its declared fields decide how the
        // dataset presents the values. They are set before the dataset is opened.
        const TableDef* def = schemaTable(table.name);
        ASSERT_TRUE(def) << table.name.toStdString();
        Dataset ds(db, table.name);
        ds.setStatement(QStringLiteral("select * from [%1]").arg(table.name));
        ds.setDeclaredFields(def->fields);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
        // The counts must agree before rows are compared by position; valueAt is then not asked
        // for a row beyond the end. The comparison relies on the rows coming back in the order in
        // which they were written.
        ASSERT_EQ(ds.recordCount(), table.rowCount) << table.name.toStdString();
        for (qint64 row = 0; row < table.rowCount; ++row) {
            const QVariantList values = table.row(row);
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const QString column = table.columns[c].name;
                ASSERT_EQ(shown(ds.valueAt(int(row), column)), shown(values[c]))
                    << table.name.toStdString() << '.' << column.toStdString() << " row " << row;
            }
        }
    }
}

// Gives each engine an empty conversion target: a new server database for PostgreSQL, or a file
// name in a temporary folder for SQLite.
class JetConversionOnBothEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Stands first so that the check for a server comes before a database is created on it.
        ZLV_SKIP_WITHOUT_TEST_SERVER(GetParam());
        if (GetParam() == Engine::PostgreSql) {
            server = std::make_unique<test::TempServerDatabase>();
            ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
            target = server->target();
        } else {
            target = DatabaseTarget::file(dir.filePath(QStringLiteral("converted.zvd")));
        }
    }

    QTemporaryDir dir;
    // Null on SQLite. On PostgreSQL it is held here so that the database lasts as long as the test
    // uses `target`.
    std::unique_ptr<test::TempServerDatabase> server;
    DatabaseTarget target;
};

TEST_P(JetConversionOnBothEngines, AnOfficeConvertsAndEveryValueReadsBackThroughTheDatasets) {
    const QList<test::JetTable> office = test::jetOffice();
    const QString file = written(dir.filePath(QStringLiteral("old.zvd")), office);
    const QByteArray before = contents(file);
    // Starts below any real count, so a first report of 0 passes the check that progress does not
    // go backwards.
    qint64 lastCopied = -1;
    qint64 inAll = -1;
    const JetConversion conversion =
        convertJetDatabase(file, target, [&](qint64 copied, qint64 all) {
            EXPECT_GE(copied, lastCopied);
            lastCopied = copied;
            inAll = all;
        });
    ASSERT_TRUE(conversion.converted()) << conversion.copy.error.toStdString();
    EXPECT_EQ(lastCopied, inAll);
    expectEveryValueEqual(office, target);
    EXPECT_EQ(contents(file), before) << "the older file is only read";
    // Looked up by name, so the test does not depend on the position of the table in the counts.
    const auto cf = std::find_if(conversion.copy.counts.cbegin(), conversion.copy.counts.cend(),
                                 [](const TableCount& count) { return count.table == u"cf"; });
    ASSERT_NE(cf, conversion.copy.counts.cend());
    EXPECT_EQ(cf->rows, 300);
    EXPECT_TRUE(conversion.unknownTables.isEmpty() && conversion.missingTables.isEmpty() &&
                conversion.repeatedNumbers.isEmpty())
        << conversion.summary(file).toStdString();

    // the counters go on after the numbers the older program gave
    Database db;
    ASSERT_TRUE(db.open(target, QStringLiteral("counters")));
    // one entry per table of the older file, with its rows
    const SqlResult imported =
        db.exec(QStringLiteral("select tablename, note from changelog where action = '导入'"));
    EXPECT_EQ(imported.rows.size(), tablesOfVersion(1).size());
    EXPECT_TRUE(
        std::any_of(imported.rows.cbegin(), imported.rows.cend(), [](const QVariantList& row) {
            return row[0].toString() == u"cf" && row[1].toString().endsWith(QStringLiteral("导入 300 行"));
        }));
    // nationid is left to the database here. The 6 shows that its counter goes on after 5 and does
    // not begin again at 1.
    ASSERT_TRUE(db.exec(QStringLiteral("insert into nation (nation) values ('壮族')")).ok);
    EXPECT_EQ(db.exec(QStringLiteral("select nationid from nation where nation = '壮族'"))
                  .rows.value(0)
                  .value(0)
                  .toInt(),
              6);
}

INSTANTIATE_TEST_SUITE_P(Engines, JetConversionOnBothEngines, test::bothEngines(),
                         test::engineName);

// The older file without some of today's tables and columns, and with some of its own.
TEST(JetConversion, MissingTablesAndColumnsAreCreatedEmptyAndTheFilesOwnAreReportedNotCopied) {
    QTemporaryDir dir;
    // The first number is the count of students, which is why five empty email values are expected
    // at the end.
    QList<test::JetTable> office = test::jetOffice({5, 2, 10, 2000});
    office.removeIf([](const test::JetTable& t) { return t.name == u"dinner"; });
    // This points into `office`. Its last use comes before the append further down, which may move
    // the list's elements.
    test::JetTable* student = test::findJetTable(office, QStringLiteral("student"));
    // The position is taken before the column is removed, because the row function below must drop
    // the value at the same place.
    const qsizetype email = columnIndex(*student, QStringLiteral("email"));
    student->columns.removeAt(email);
    student->columns << test::JetColumn{QStringLiteral("旧备注"), test::JetType::Text, 20};
    // Wraps the old row function, copied into `inner` before it is replaced. Its values must match
    // the changed columns in number and order: email goes out, and the added column's text comes
    // last.
    student->row = [inner = student->row, email](qint64 row) {
        QVariantList values = inner(row);
        values.removeAt(email);
        values << QStringLiteral("旧的说明");
        return values;
    };
    office << test::JetTable::withRows(QStringLiteral("Switchboard Items"),
                                       {{QStringLiteral("ItemText"), test::JetType::Text, 50}},
                                       {{QStringLiteral("学生档案")}});
    const QString file = written(dir.filePath(QStringLiteral("old.zvd")), office);
    const DatabaseTarget target = DatabaseTarget::file(dir.filePath(QStringLiteral("new.zvd")));

    const JetConversion conversion = convertJetDatabase(file, target);
    ASSERT_TRUE(conversion.converted()) << conversion.copy.error.toStdString();
    // "Missing" means that today's schema has it and the file does not; "unknown" is the reverse.
    // A column is reported with its table in front, while the missing table is listed by its name
    // alone.
    EXPECT_EQ(conversion.missingTables, QStringList{QStringLiteral("dinner")});
    EXPECT_EQ(conversion.missingColumns, QStringList{QStringLiteral("student.email")});
    EXPECT_EQ(conversion.unknownTables, QStringList{QStringLiteral("Switchboard Items")});
    EXPECT_EQ(conversion.unknownColumns, QStringList{QStringLiteral("student.旧备注")});
    const QString summary = conversion.summary(file);
    for (const char* reported : {"Switchboard Items", "student.旧备注", "dinner", "student.email"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(reported))) << summary.toStdString();

    Database db;
    ASSERT_TRUE(db.open(target));
    // The table absent from the file exists in the new database with no rows, so queries on it
    // work.
    EXPECT_EQ(db.exec(QStringLiteral("select count(*) from dinner")).rows.value(0).value(0), 0);
    EXPECT_EQ(db.exec(QStringLiteral("select count(*) from student where email is null"))
                  .rows.value(0)
                  .value(0),
              5);
}

TEST(JetConversion, RepeatedNumbersAreCopiedAsTheyAreAndListed) {
    QTemporaryDir dir;
    QList<test::JetTable> office = test::jetOffice({6, 2, 10, 2000});
    test::JetTable* student = test::findJetTable(office, QStringLiteral("student"));
    const qsizetype stuid = columnIndex(*student, QStringLiteral("stuid"));
    const qsizetype card = columnIndex(*student, QStringLiteral("per_card"));
    // Rows count from 0, so the fifth and sixth students are changed. Each gets a number that
    // another student already has.
    student->row = [inner = student->row, stuid, card](qint64 row) {
        QVariantList values = inner(row);
        if (row == 4)
            values[stuid] = QStringLiteral("s0001"); // the same number in other letters
        if (row == 5)
            values[card] = QStringLiteral("100000");
        return values;
    };
    const QString file = written(dir.filePath(QStringLiteral("old.zvd")), office);
    const JetConversion conversion =
        convertJetDatabase(file, DatabaseTarget::file(dir.filePath(QStringLiteral("new.zvd"))));
    ASSERT_TRUE(conversion.converted()) << conversion.copy.error.toStdString();
    // s0001 and S0001 count as one number, reported in capitals with both rows counted. Letter
    // case therefore must not hide a repetition.
    EXPECT_EQ(conversion.repeatedNumbers,
              (QStringList{QStringLiteral("student.stuid：S0001（2 行）"),
                           QStringLiteral("student.per_card：100000（2 行）")}));
    EXPECT_EQ(conversion.copy.counts.first().rows, 6) << "no row is refused";
}

// Columns of a type other than today's are converted into the column that takes them.
TEST(JetConversion, EveryJetTypeConvertsIntoTheColumnThatTakesIt) {
    using test::JetType;
    // One file with a single table, column and row is built from each case. `stored` is the text
    // expected after the conversion.
    struct Case {
        const char* table;
        const char* column;
        JetType type;
        QVariant value;
        QString stored;
    };
    // The values sit at edges of their types: 200 exceeds a signed byte, 2.5 goes into a
    // whole-number column as 3, 0.0125 needs all four decimals of a money value, and the binary
    // value starts with a zero byte, hence its explicit length. The 1880 date lies before Jet's
    // day zero, 30 December 1899, where day numbers are negative but the time part still counts
    // forward.
    const QList<Case> cases = {
        {"class", "pid", JetType::Byte, 200, QStringLiteral("200")},
        {"class", "pid", JetType::Text, QStringLiteral("12"), QStringLiteral("12")},
        {"nation", "pid", JetType::Single, 2.5, QStringLiteral("3")},
        {"repair", "bnum", JetType::Double, 7.0, QStringLiteral("7")},
        {"charge", "studycharge", JetType::Integer, 1200, QStringLiteral("1200")},
        {"charge", "backcharge", JetType::Money, 0.0125, QStringLiteral("0.0125")},
        {"buy", "bnum", JetType::Integer, 5, QStringLiteral("5")},
        {"class", "flag", JetType::Binary, QByteArray("\x00\x7f", 2), QStringLiteral("2 bytes")},
        {"user", "isadmin", JetType::Boolean, true, QStringLiteral("1")},
        {"user", "isadmin", JetType::Boolean, false, QStringLiteral("0")},
        {"notes", "date", JetType::DateTime, QDateTime(QDate(1880, 5, 4), QTime(13, 0)),
         QStringLiteral("1880-05-04 13:00:00")},
        {"notes", "comments", JetType::Memo, QStringLiteral("通知"), QStringLiteral("通知")},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString column = QString::fromUtf8(c.column);
        SCOPED_TRACE((table + u'.' + column + u' ' + c.value.toString()).toStdString());
        // A new folder for each case, because the target file must not exist yet.
        QTemporaryDir dir;
        const QString file =
            written(dir.filePath(QStringLiteral("old.zvd")),
                    {test::JetTable::withRows(table, {{column, c.type, 20}}, {{c.value}})});
        const DatabaseTarget target = DatabaseTarget::file(dir.filePath(QStringLiteral("new.zvd")));
        const JetConversion conversion = convertJetDatabase(file, target);
        ASSERT_TRUE(conversion.converted()) << conversion.copy.error.toStdString();
        Database db;
        ASSERT_TRUE(db.open(target));
        const QVariant stored = db.exec(QStringLiteral("select [%1] from [%2]").arg(column, table))
                                    .rows.value(0)
                                    .value(0);
        // For a binary value only the size is compared here, without the hash that shown() would
        // add.
        const QString text = stored.typeId() == QMetaType::QByteArray
                                 ? QStringLiteral("%1 bytes").arg(stored.toByteArray().size())
                                 : shown(stored);
        EXPECT_EQ(text, c.stored);
    }
}

#ifdef ZLV_PROGRAM

// The path is fixed at build time. Without ZLV_PROGRAM this function and the tests after it are
// not compiled.
QString program() {
    return QStringLiteral(ZLV_PROGRAM);
}

TEST(JetConversion, TheCopyCommandConvertsAndPrintsTheSummaryAndTheCopyRulesHold) {
    QTemporaryDir dir;
    const QString file =
        written(dir.filePath(QStringLiteral("old.zvd")), test::jetOffice({4, 2, 10, 1000}));
    const QString target = dir.filePath(QStringLiteral("new.zvd"));
    QProcess zlv;
    zlv.start(program(), {QStringLiteral("--copy-database"), file, target});
    ASSERT_TRUE(zlv.waitForFinished(60'000));
    EXPECT_EQ(zlv.exitCode(), 0) << zlv.readAllStandardError().toStdString();
    const QString printed = QString::fromUtf8(zlv.readAllStandardOutput());
    // In the summary a tab separates the table name from its row count.
    EXPECT_TRUE(printed.contains(QStringLiteral("student\t4 行"))) << printed.toStdString();

    // The same command again: the target now exists from the first run, so the exit code changes
    // from 0 to 1.
    zlv.start(program(), {QStringLiteral("--copy-database"), file, target});
    ASSERT_TRUE(zlv.waitForFinished(60'000));
    EXPECT_EQ(zlv.exitCode(), 1) << "an existing target is refused";
}

// A program folder whose database file is an older program's.
struct OlderOffice {
    OlderOffice() {
        // The folder has to exist before the database file can be written into it.
        QDir().mkpath(home.path(QStringLiteral("data")));
        written(home.databaseFile(), test::jetOffice({10, 2, 30, 5000}));
        // Read back after writing, so that tests can compare the file or its backup byte for byte.
        original = contents(home.databaseFile());
        // This time appears in the names of the backup and of its log, which makes them
        // predictable.
        fakes.time.fixedNow = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 0));
    }
    // What lies beside the database file and in the backup folder.
    QStringList files(const QString& folder) const {
        // Sorted by name, so a test can compare the whole list in a fixed order.
        return QDir(home.path(folder)).entryList(QDir::Files, QDir::Name);
    }

    test::TempHome home{false};
    test::FakeServices fakes;
    // Built from `fakes` and therefore declared after it.
    Services services = fakes.services();
    QByteArray original;
};

// Lets a dialog run by itself until it closes, as the conversion's progress window does. Other
// scripts operate the widgets and return the result without this call.
int runTheDialog(QDialog& dialog) {
    return dialog.exec();
}

TEST(JetConversion, AtStartUpTheOfficeIsAskedConvertedAndLogsInWithAnOldPassword) {
    OlderOffice office;
    // Queued before the start, because the progress dialog opens inside startDataModule. No answer
    // is queued for the question, and the conversion goes ahead; the next test queues a No.
    office.fakes.modals.scripts.enqueue(runTheDialog);
    DataModule dm(office.home.folder());
    ASSERT_TRUE(startDataModule(dm, office.services, program()))
        << office.fakes.messages.texts().join(u'\n').toStdString();
    // The first message is the question whether to convert, the second the summary. The size is
    // asserted so that both indexes are valid.
    ASSERT_EQ(office.fakes.messages.shown.size(), 2);
    EXPECT_TRUE(office.fakes.messages.shown[0].text.contains(QStringLiteral("旧版程序的数据库")));
    EXPECT_TRUE(office.fakes.messages.shown[1].text.contains(QStringLiteral("student\t10 行")))
        << office.fakes.messages.shown[1].text.toStdString();

    // The converted file must have taken the database's place; a name with .converted left in the
    // folder would mean that a working copy remained.
    EXPECT_TRUE(
        office.files(QStringLiteral("data")).filter(QStringLiteral(".converted")).isEmpty());
    // The log comes first because "-" sorts before "." after the shared part of the names.
    EXPECT_EQ(office.files(QStringLiteral("bak")),
              (QStringList{QStringLiteral("旧版数据库-2026-12-15-09-30-00-转换记录.txt"),
                           QStringLiteral("旧版数据库-2026-12-15-09-30-00.mdb")}));
    EXPECT_EQ(contents(office.home.path(QStringLiteral("bak/旧版数据库-2026-12-15-09-30-00.mdb"))),
              office.original);
    EXPECT_EQ(dm.students.records->recordCount(), 10);

    Session session;
    AppContext context{dm, office.services, session};
    // This script stands in for the user at the login window: it picks the name, types the
    // password stored by the older program and clicks. It runs when the dialog is executed through
    // the services below.
    office.fakes.modals.scripts.enqueue([](QDialog& dialog) {
        auto& login = dynamic_cast<LoginDialog&>(dialog);
        login.loginNameBox()->setCurrentIndex(
            login.loginNameBox()->findText(QStringLiteral("会计")));
        login.passwordBox()->setText(QStringLiteral("pw-会计"));
        login.loginButton()->click();
        return login.result();
    });
    LoginDialog login(context);
    // Asserted before the dialog is executed, since the script needs a window that can be used.
    ASSERT_TRUE(login.isReady());
    EXPECT_EQ(office.services.modals.exec(login), QDialog::Accepted);
    EXPECT_TRUE(session.isAdmin);
}

TEST(JetConversion, DecliningTheConversionEndsTheStartAndLeavesTheFile) {
    OlderOffice office;
    office.fakes.messages.answers.enqueue(QMessageBox::No);
    DataModule dm(office.home.folder());
    EXPECT_FALSE(startDataModule(dm, office.services, program()));
    // Neither the database nor the backup folder is touched: the backup belongs to a conversion
    // that was accepted.
    EXPECT_EQ(contents(office.home.databaseFile()), office.original);
    EXPECT_TRUE(office.files(QStringLiteral("bak")).isEmpty());
}

// A damaged or hostile file ends with a message; the file stays as it was and nothing is left.
TEST(JetConversion, DamagedAndForeignFilesEndWithAMessageAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> spoil; // after a sound office file is written
        const char* said; // part of the message, or null where the library decides
    };
    // Returns a function that truncates the file to the given length, so the cases below can be
    // written as a table.
    const auto cut = [](qint64 bytes) {
        return [bytes](const QString& path) { QFile(path).resize(bytes); };
    };
    // Overwrites one page of 4096 bytes. A negative number counts from the end: -5 in a file of 40
    // pages means page 35. With `keepHeader` the first 0x20 = 32 bytes stay and 4064 are written.
    const auto overwrite = [](qint64 page, bool keepHeader) {
        return [page, keepHeader](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray garbage(4096, '\0');
            // Seeded with the page number, so every run writes the same garbage and a failure can
            // be repeated.
            QRandomGenerator random(page);
            for (char& b : garbage)
                b = char(random.generate());
            const qint64 pages = file.size() / 4096;
            file.seek((page < 0 ? pages + page : page) * 4096 + (keepHeader ? 0x20 : 0));
            file.write(garbage.left(4096 - (keepHeader ? 0x20 : 0)));
        };
    };
    // 5 * 4096 + 100 = 20580 ends inside the sixth page, which the length alone gives away. 6 *
    // 4096 = 24576 ends at a page boundary, so there the damage has to be found from the content.
    const QList<Case> cases = {
        {"cut short inside a page", cut(5 * 4096 + 100), "不完整"},
        {"cut short at a page", cut(6 * 4096), nullptr},
        {"a page of garbage in the middle", overwrite(-5, false), nullptr},
        {"only the first bytes are a Jet file", overwrite(0, true), nullptr},
        {"every page after the first is garbage",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // The first page stays intact, so the file still begins like a Jet database while
             // everything it refers to is garbage.
             file.seek(4096);
             QRandomGenerator random(7);
             QByteArray garbage(int(file.size() - 4096), '\0');
             for (char& b : garbage)
                 b = char(random.generate());
             file.write(garbage);
         },
         nullptr},
        {"encrypted",
         [](const QString& path) {
             written(path, test::jetOffice({2, 1, 2, 100}), {true, {}, true});
         },
         "已加密"},
        {"protected by a password",
         [](const QString& path) {
             written(path, test::jetOffice({2, 1, 2, 100}), {true, QStringLiteral("秘密"), false});
         },
         "设有密码"},
        {"another program's database",
         [](const QString& path) {
             // A sound file in the right format that holds none of the expected tables; it must be
             // refused for its content.
             written(path,
                     {test::JetTable::withRows(QStringLiteral("Customers"),
                                               {{QStringLiteral("Name"), test::JetType::Text, 40}},
                                               {{QStringLiteral("Ann")}})});
         },
         "没有本系统的数据表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OlderOffice office;
        // Replaces the file from the constructor, so `office.original` does not apply here and the
        // bytes are read again after spoiling.
        QFile::remove(office.home.databaseFile());
        written(office.home.databaseFile(), test::jetOffice({10, 2, 3000, 5000}));
        c.spoil(office.home.databaseFile());
        const QByteArray spoilt = contents(office.home.databaseFile());
        office.fakes.modals.scripts.enqueue(runTheDialog);
        DataModule dm(office.home.folder());
        EXPECT_FALSE(startDataModule(dm, office.services, program()));
        // The question and the failure message. Asserted before the second is read by index.
        ASSERT_EQ(office.fakes.messages.shown.size(), 2)
            << office.fakes.messages.texts().join(u'\n').toStdString();
        const QString message = office.fakes.messages.shown[1].text;
        EXPECT_TRUE(message.startsWith(QStringLiteral("旧版数据库转换失败：")))
            << message.toStdString();
        // Where the library words the error, only the common opening of the message is checked.
        if (c.said) {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.said))) << message.toStdString();
        }
        EXPECT_EQ(contents(office.home.databaseFile()), spoilt);
        // Nothing may remain beside the database file, neither a working copy nor a partial
        // target.
        EXPECT_EQ(office.files(QStringLiteral("data")),
                  QStringList{QStringLiteral("kindergarten.zvd")});
        EXPECT_TRUE(office.files(QStringLiteral("bak")).isEmpty());
    }
}

TEST(JetConversion, TheRestoreWindowConvertsABackupOfTheOlderProgram) {
    test::TempHome home;
    test::FakeServices fakes;
    Services services = fakes.services();
    DataModule dm(home.folder());
    ASSERT_TRUE(startDataModule(dm, services));
    Session session;
    // The session is set directly, without a login, and as an administrator's.
    session.isAdmin = true;
    AppContext context{dm, services, session};
    const QString oldBackup = QStringLiteral("2019-06-30-18-00-00.bak");
    const QString oldBackupPath = home.path(QStringLiteral("bak/") + oldBackup);
    written(oldBackupPath, test::jetOffice({7, 2, 20, 3000}));
    const QByteArray original = contents(oldBackupPath);

    // First of three scripts, queued in the order of the dialogs: the restore window, the
    // conversion's progress and the login that follows.
    fakes.modals.scripts.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<RestoreDialog&>(dialog);
        window.setConversionProgram(program());
        const auto found = window.backupList()->findItems(oldBackup, Qt::MatchExactly);
        // Leaves the window when the backup is not listed, since first() needs an entry. The cast
        // gives both returns the type int, which a lambda with a deduced return type requires.
        if (found.isEmpty())
            return int(QDialog::Rejected);
        // Column 3 marks the file as being in the older format before it is chosen.
        EXPECT_EQ(window.backupList()->item(found.first()->row(), 3)->text(),
                  QStringLiteral("旧版格式"));
        // The row must be selected before the click, because the button restores the selected
        // backup.
        window.backupList()->selectRow(found.first()->row());
        window.restoreButton()->click();
        return window.result();
    });
    fakes.modals.scripts.enqueue(runTheDialog); // the conversion's progress
    // The login uses an account from the restored database, with the password the older program
    // stored for it.
    fakes.modals.scripts.enqueue([](QDialog& dialog) {
        auto& login = dynamic_cast<LoginDialog&>(dialog);
        login.loginNameBox()->setCurrentIndex(
            login.loginNameBox()->findText(QStringLiteral("admin")));
        login.passwordBox()->setText(QStringLiteral("pw-admin"));
        login.loginButton()->click();
        return login.result();
    });
    // All three scripts run inside this call, so the checks below see the finished restore.
    runRestoreCommand(context, nullptr);
    // Seven is the student count written into the backup, so the data module now shows the
    // converted data.
    EXPECT_EQ(dm.students.records->recordCount(), 7)
        << fakes.messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(contents(oldBackupPath), original);
    // The log lies beside the backup and takes its name without the .bak ending.
    EXPECT_TRUE(QFile::exists(home.path(QStringLiteral("bak/2019-06-30-18-00-00-转换记录.txt"))));
    EXPECT_FALSE(QFile::exists(oldBackupPath + QStringLiteral(".converted")));
}

#endif

} // namespace
