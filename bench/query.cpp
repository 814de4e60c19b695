// The query centre over 10,000 students, 100 staff and 100,000 fees: a student search, a fee
// search on a name fragment and a fee search on the total, each beside the same statement with
// the same bound values in plain SQLite, and the student search as the window runs it.
//
//   bench_query [FOLDER]     (the demo database is kept in FOLDER/data for later runs)
#include "app/appcontext.h"
#include "query/querypage.h"
#include "query/querysearch.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/sqldialect.h"
#include "support/demodata.h"
#include "support/stopwatch.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <tuple>
#include <variant>

using namespace zlv;
using namespace zlv::bench;

namespace {

// The statement as the dataset runs it, with the values bound as the database binds them;
// every value of every row kept in memory. Returns the number of rows.
long long plainSearch(sqlite3* db, const QueryStatement& query) {
    const QByteArray sql = translateSql(query.statement).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 0; i < query.values.size(); ++i) {
        const QVariant value = toStoredValue(query.values.at(i));
        if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, i + 1, value.toDouble());
        else
            sqlite3_bind_text(stmt, i + 1, value.toString().toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
    }
    // each value kept in its stored type, as a snapshot keeps it
    using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;
    std::vector<std::vector<Value>> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<Value>& values = rows.emplace_back();
        values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                values.emplace_back(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                values.emplace_back();
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                values.emplace_back(std::string(text, size_t(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
    }
    sqlite3_finalize(stmt);
    return (long long)rows.size();
}

QueryInput inputOf(const QueryPageSetup& page, const QList<std::pair<QString, QString>>& boxes) {
    QueryInput input;
    for (const CriteriaBox& box : page.boxes) {
        QString text;
        for (const auto& [label, value] : boxes)
            if (label == box.label)
                text = value;
        input.texts << text;
    }
    return input;
}

void compare(const char* what, DataModule& dm, sqlite3* plain, const QueryPageSetup& page,
             const QueryInput& input) {
    Dataset* ds = page.dataset(dm);
    const QueryStatement query = buildQuerySearch(page, input);
    const double ours = bestOf(5, [&] {
        ds->close();
        ds->setStatement(query.statement);
        ds->setParameters(query.values);
        std::ignore = ds->open(); // the row count below shows a failure
    });
    long long plainRows = 0;
    const double plainTime = bestOf(5, [&] { plainRows = plainSearch(plain, query); });
    std::printf("  (%d rows; plain %lld)\n", ds->recordCount(), plainRows);
    printRatio(what, ours, plainTime, 3.0);
}

class QuietMessages final : public MessageService {
public:
    QMessageBox::StandardButton show(const Message& message) override {
        std::printf("  message: %s\n", qPrintable(message.text));
        return QMessageBox::Ok;
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    DemoSize size;
    size.students = 10000;
    size.staff = 100;
    size.fees = 100000;
    size.swipes = 0;
    const QString folder = benchProgramFolder(argc, argv, scratch.path(), size);
    if (folder.isEmpty())
        return 1;
    DataModule dm{ProgramFolder(folder)};
    if (!dm.connectDatabase())
        return 1;
    sqlite3* plain = nullptr;
    sqlite3_open(dm.databaseFileName().toUtf8().constData(), &plain);

    QueryInput students =
        inputOf(studentQueryPage(), {{QStringLiteral("姓名    "), QStringLiteral("明")},
                                     {QStringLiteral("性别    "), QStringLiteral("男")}});
    students.from = QDate(2021, 3, 1);
    students.to = QDate(2021, 8, 31);
    compare("student search: name, sex, birth range", dm, plain, studentQueryPage(), students);
    compare("fee search: student name fragment", dm, plain, feeQueryPage(),
            inputOf(feeQueryPage(), {{QStringLiteral("姓名    "), QStringLiteral("王")}}));
    compare("fee search: total 1570 (every fee)", dm, plain, feeQueryPage(),
            inputOf(feeQueryPage(), {{QStringLiteral("交费总计"), QStringLiteral("1570")}}));
    QueryInput exactTotal =
        inputOf(feeQueryPage(), {{QStringLiteral("交费总计"), QStringLiteral("1570")}});
    exactTotal.exactMatch = true;
    compare("fee search: total = 1570, exact (every fee)", dm, plain, feeQueryPage(), exactTotal);

    // the student search as the window runs it: statement, opening, grid and sorting
    QuietMessages messages;
    WidgetFileDialogService files;
    DialogModalRunner modals;
    TimeSource time;
    SystemDesktopService desktop;
    Session session;
    AppContext context{dm, {messages, files, modals, time, desktop}, session};
    QueryPage page(context, studentQueryPage());
    page.setBoxText(QStringLiteral("姓名    "), QStringLiteral("明"));
    page.setBoxText(QStringLiteral("性别    "), QStringLiteral("男"));
    const double window = bestOf(5, [&] { page.search(); });
    const QueryStatement query = buildQuerySearch(studentQueryPage(), page.input());
    const double plainTime = bestOf(5, [&] { plainSearch(plain, query); });
    std::printf("  (%d rows)\n", dm.students.records->recordCount());
    printRatio("student page search, grid sorted (window)", window, plainTime, 3.0);

    sqlite3_close(plain);
    return 0;
}
