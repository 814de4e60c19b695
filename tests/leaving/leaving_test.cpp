// Every way of leaving a record, tried in every window that edits one, with a record nobody
// touched, one changed the way the rules take it, and one changed the way they refuse it.
// Untouched: nothing is stored. Valid: it is stored. Refused: the path does not happen and the
// input stays. A valid record the database cannot store (full disk, lost connection) is no
// refusal of the rules: the failure is told and the input stays, on every path.
#include "affairs/addressbookwindow.h"
#include "affairs/noticeswindow.h"
#include "affairs/weeklymenudialog.h"
#include "app/appcontext.h"
#include "commands.h"
#include "fees/feewindow.h"
#include "lists/categorylisteditor.h"
#include "lists/categorylists.h"
#include "logistics/logisticswindow.h"
#include "staff/staffwindow.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "students/studentwindow.h"
#include "support/controls.h"
#include "support/failingsql.h"
#include "support/fakeservices.h"
#include "support/temphome.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbnavigator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace zlv;
using zlv::test::control;

namespace {

using Button = DbNavigator::Button;

enum class Record { Untouched, Valid, Refused, NotStorable };
enum class Path { Move, Refresh, Search, SearchField, ShowAll, Close, Escape };

const char* nameOf(Record r) {
    switch (r) {
    case Record::Untouched:
        return "untouched";
    case Record::Valid:
        return "changed and valid";
    case Record::Refused:
        return "changed and refused";
    case Record::NotStorable:
        return "changed, the database failing";
    }
    return "";
}

const char* nameOf(Path p) {
    switch (p) {
    case Path::Move:
        return "move";
    case Path::Refresh:
        return "refresh";
    case Path::Search:
        return "search";
    case Path::SearchField:
        return "search field";
    case Path::ShowAll:
        return "show all";
    case Path::Close:
        return "close";
    case Path::Escape:
        return "Esc";
    }
    return "";
}

const QString kTyped = QStringLiteral("新输入");
const QString kEngineFailure = QStringLiteral("disk full");

// A window under test: how to open it over two stored rows, the record it edits, what is typed
// into it, what makes the rules refuse it and how each of its paths is taken.
struct WindowCase {
    const char* name;
    QStringList seed; // statements storing two rows
    std::function<Dataset*(DataModule&)> dataset;
    std::function<std::unique_ptr<QDialog>(AppContext&)> open;
    QString table;
    QString typedField;
    QString refusedField; // emptied to make the rules refuse; empty where no rule refuses
    QMap<Path, std::function<void(QDialog&, Dataset&)>> paths;
    // The rules of repairs drop a refused record after saying why, as they always did.
    bool refusalDropsTheRecord = false;
    // The staff window lets an unstored change go as it closes, as it always did.
    bool closingDropsTheRecord = false;
    // The record moves in another window, which tells a failure there.
    bool movesElsewhere = false;
};

using PathAction = std::function<void(QDialog&, Dataset&)>;

template <typename W> PathAction on(std::function<void(W&)> action) {
    return [action](QDialog& d, Dataset&) { action(dynamic_cast<W&>(d)); };
}

// A list without a navigator: choosing the next row in the list that shows the dataset moves
// the record, as a click does.
void addListMove(WindowCase& c) {
    c.paths.insert(Path::Move, [](QDialog& d, Dataset& ds) {
        for (QAbstractItemView* view : d.findChildren<QAbstractItemView*>()) {
            const auto* grid = qobject_cast<DataGrid*>(view);
            const auto* model =
                grid ? grid->datasetModel() : qobject_cast<const DatasetModel*>(view->model());
            if (model && model->dataset() == &ds) {
                const int next = grid ? grid->viewRow(ds.recNo() + 1) : ds.recNo() + 1;
                view->setCurrentIndex(view->model()->index(next, 0));
                return;
            }
        }
        ADD_FAILURE() << "no list shows the dataset";
    });
}

void click(QPushButton* button) {
    button->click();
}

// The paths every dialog has.
void addClosing(WindowCase& c, PathAction close) {
    c.paths.insert(Path::Close, std::move(close));
    c.paths.insert(Path::Escape, [](QDialog& d, Dataset&) { QTest::keyClick(&d, Qt::Key_Escape); });
}

void reject(QDialog& d, Dataset&) {
    d.reject(); // "退出"
}

// The window's record navigator moves the record and reads the rows again.
void addNavigator(WindowCase& c) {
    const auto press = [](Button button) {
        return [button](QDialog& d, Dataset&) { d.findChild<DbNavigator*>()->run(button); };
    };
    c.paths.insert(Path::Move, press(Button::Next));
    c.paths.insert(Path::Refresh, press(Button::Refresh));
}

QList<WindowCase> windowCases() {
    QList<WindowCase> cases;

    WindowCase notices{"notices",
                       {"insert into notes (date, sort, caption) values ('2026-12-01 00:00:00', "
                        "'日常工作', '家长会')",
                        "insert into notes (date, sort, caption) values ('2026-12-02 00:00:00', "
                        "'日常工作', '体检')"},
                       [](DataModule& dm) { return dm.affairs.notices; },
                       [](AppContext& c) { return std::make_unique<NoticesWindow>(c); },
                       QStringLiteral("notes"),
                       QStringLiteral("caption"),
                       {}, // no rule refuses a notice
                       {}};
    addListMove(notices);
    notices.paths.insert(Path::Search, on<NoticesWindow>([](NoticesWindow& w) {
                             control<QComboBox>(w, u"查询条件")->setCurrentIndex(2); // topic
                             w.search(QStringLiteral("会"));
                         }));
    notices.paths.insert(Path::SearchField,
                         on<NoticesWindow>([](NoticesWindow& w) { w.chooseSearchField(1); }));
    addClosing(notices, on<NoticesWindow>(
                            [](NoticesWindow& w) { click(control<QPushButton>(w, u"退出")); }));
    cases << notices;

    WindowCase menu{"weekly menu",
                    {"insert into dinner (setday, endday, b1) values ('2026-12-07 00:00:00', "
                     "'2026-12-11 00:00:00', '粥')",
                     "insert into dinner (setday, endday, b1) values ('2026-12-14 00:00:00', "
                     "'2026-12-18 00:00:00', '面')"},
                    [](DataModule& dm) { return dm.affairs.weeklyMenus; },
                    [](AppContext& c) { return std::make_unique<WeeklyMenuDialog>(c); },
                    QStringLiteral("dinner"),
                    QStringLiteral("b1"),
                    QStringLiteral("setday"),
                    {}};
    addNavigator(menu);
    addClosing(menu, on<WeeklyMenuDialog>(
                         [](WeeklyMenuDialog& w) { click(control<QPushButton>(w, u"退出")); }));
    cases << menu;

    WindowCase contacts{"address book",
                        {"insert into address (name, phone1) values ('王小明', '1')",
                         "insert into address (name, phone1) values ('李明', '2')"},
                        [](DataModule& dm) { return dm.affairs.addressBook; },
                        [](AppContext& c) { return std::make_unique<AddressBookWindow>(c); },
                        QStringLiteral("address"),
                        QStringLiteral("phone1"),
                        QStringLiteral("name"),
                        {}};
    addListMove(contacts);
    contacts.paths.insert(Path::Search, on<AddressBookWindow>([](AddressBookWindow& w) {
                              control<QLineEdit>(w, u"查询内容")->setText(QStringLiteral("明"));
                              w.search();
                          }));
    contacts.paths.insert(Path::SearchField, on<AddressBookWindow>([](AddressBookWindow& w) {
                              control<QComboBox>(w, u"查询条件")->setCurrentIndex(1);
                              w.chooseSearchField();
                          }));
    addClosing(contacts, on<AddressBookWindow>([](AddressBookWindow& w) {
                   click(control<QPushButton>(w, u"退出"));
               }));
    cases << contacts;

    for (const LogisticsLog log : {LogisticsLog::Purchases, LogisticsLog::Repairs}) {
        const bool buys = log == LogisticsLog::Purchases;
        WindowCase c{
            buys ? "purchases" : "repairs",
            buys ? QStringList{"insert into buy (id, bname) values ('P1', '粉笔')",
                               "insert into buy (id, bname) values ('P2', '纸')"}
                 : QStringList{"insert into repair (id, rname) values ('R1', '钢琴')",
                               "insert into repair (id, rname) values ('R2', '桌子')"},
            [buys](DataModule& dm) { return buys ? dm.logistics.purchases : dm.logistics.repairs; },
            [log](AppContext& ctx) { return std::make_unique<LogisticsWindow>(ctx, log); },
            buys ? QStringLiteral("buy") : QStringLiteral("repair"),
            QStringLiteral("remark"),
            buys ? QStringLiteral("bname") : QStringLiteral("rname"),
            {}};
        c.paths.insert(Path::Move, on<LogisticsWindow>([log](LogisticsWindow& w) {
                           w.navigator(log).run(Button::Next);
                       }));
        c.paths.insert(Path::Refresh, on<LogisticsWindow>([log](LogisticsWindow& w) {
                           w.navigator(log).run(Button::Refresh);
                       }));
        c.paths.insert(Path::ShowAll, on<LogisticsWindow>([](LogisticsWindow& w) { w.showAll(); }));
        c.refusalDropsTheRecord = !buys;
        addClosing(c, reject);
        cases << c;
    }

    const QList<std::tuple<const char*, CategoryList, QStringList, QString, QString,
                           std::function<Dataset*(DataModule&)>>>
        lists = {
            {"nation list",
             CategoryList::Nations,
             {"insert into nation (nation, pid) values ('汉族', 1)",
              "insert into nation (nation, pid) values ('回族', 2)"},
             QStringLiteral("nation"),
             QStringLiteral("data"),
             [](DataModule& dm) { return dm.lists.nations; }},
            {"class list",
             CategoryList::Classes,
             {"insert into class (depid, cname) values ('C1', '大一班')",
              "insert into class (depid, cname) values ('C2', '中二班')"},
             QStringLiteral("class"),
             QStringLiteral("descrp"),
             [](DataModule& dm) { return dm.lists.classes; }},
            {"class duty list",
             CategoryList::ClassDuties,
             {"insert into duty (dutyname) values ('班长')",
              "insert into duty (dutyname) values ('组长')"},
             QStringLiteral("duty"),
             QStringLiteral("data"),
             [](DataModule& dm) { return dm.lists.classDuties; }},
        };
    for (const auto& [name, list, seed, table, field, dataset] : lists) {
        WindowCase c{name,
                     seed,
                     dataset,
                     [list](AppContext& ctx) {
                         return std::make_unique<CategoryListEditor>(ctx, categoryListSetup(list));
                     },
                     table,
                     field,
                     {}, // the list editors store no edited entry through rules
                     {}};
        addListMove(c);
        addClosing(c, reject);
        cases << c;
    }

    WindowCase fees{"fees",
                    {"insert into charge (id, handday, chargeman, getman) values ('S1', "
                     "'2026-12-01 00:00:00', '父亲', '0')",
                     "insert into charge (id, handday, chargeman, getman) values ('S1', "
                     "'2026-12-02 00:00:00', '母亲', '0')"},
                    [](DataModule& dm) {
                        std::ignore = dm.students.fees->open(); // the student window opens it
                        return dm.students.fees;
                    },
                    [](AppContext& c) {
                        std::ignore = c.dm.students.fees->open(); // likewise
                        return std::make_unique<FeeWindow>(c);
                    },
                    QStringLiteral("charge"),
                    QStringLiteral("remark"),
                    QStringLiteral("chargeman"),
                    {}};
    fees.closingDropsTheRecord = true; // "退出" lets an unstored fee go, as it always did
    // the fee window lists nothing: its record moves in the student window's fee list, which
    // tells its own failures
    // a move past the last fee is no failure: the path tests what was stored, not the move
    fees.paths.insert(Path::Move, [](QDialog&, Dataset& ds) { std::ignore = ds.next(); });
    fees.movesElsewhere = true;
    addClosing(fees, reject);
    cases << fees;

    WindowCase staff{"staff",
                     {"insert into teacherinfo (teachid, name, kqid, kqnum) values ('T1', '甲', "
                      "'Q1', '200001')",
                      "insert into teacherinfo (teachid, name, kqid, kqnum) values ('T2', '乙', "
                      "'Q2', '200002')"},
                     [](DataModule& dm) { return dm.staff.records; },
                     [](AppContext& c) { return std::make_unique<StaffWindow>(c); },
                     QStringLiteral("teacherinfo"),
                     QStringLiteral("mobile"),
                     QStringLiteral("name"),
                     {}};
    addNavigator(staff);
    staff.paths.insert(Path::Search, on<StaffWindow>([](StaffWindow& w) {
                           control<QComboBox>(w, u"查询条件")->setCurrentIndex(0);
                           control<QComboBox>(w, u"查询内容")->setEditText(QStringLiteral("T"));
                           w.search();
                       }));
    staff.paths.insert(Path::ShowAll, on<StaffWindow>([](StaffWindow& w) { w.showAll(); }));
    staff.closingDropsTheRecord = true;
    addClosing(staff, reject);
    cases << staff;

    WindowCase students{"students",
                        {"insert into student (stuid, name, per_id, per_card) values ('S1', '甲', "
                         "'K1', '100001')",
                         "insert into student (stuid, name, per_id, per_card) values ('S2', '乙', "
                         "'K2', '100002')"},
                        [](DataModule& dm) { return dm.students.records; },
                        [](AppContext& c) {
                            return std::make_unique<StudentWindow>(c, StudentWindowView::Records);
                        },
                        QStringLiteral("student"),
                        QStringLiteral("家庭电话"),
                        QStringLiteral("name"),
                        {}};
    addNavigator(students);
    students.paths.insert(Path::Search, on<StudentWindow>([](StudentWindow& w) {
                              control<QComboBox>(w, u"查询条件")->setCurrentIndex(0);
                              control<QComboBox>(w, u"查询内容")->setEditText(QStringLiteral("S"));
                              w.search();
                          }));
    students.paths.insert(Path::ShowAll, on<StudentWindow>([](StudentWindow& w) { w.showAll(); }));
    addClosing(students, reject);
    cases << students;
    return cases;
}

// One window, freshly opened over its two rows in the window's database: what an earlier
// path stored in its table and the registers the record rules keep is gone.
struct Office {
    Office(const WindowCase& c, const test::TempHome& home)
        : dm(home.folder()) {
        session.isAdmin = true;
        if (!dm.connectDatabase())
            ADD_FAILURE() << "cannot open the database";
        for (const QString& table : {c.table, QStringLiteral("tmp"), QStringLiteral("teachtmp")})
            if (!dm.database().exec(QStringLiteral("delete from [%1]").arg(table)).ok)
                ADD_FAILURE() << "cannot empty " << table.toStdString();
        for (const QString& statement : c.seed)
            if (!dm.database().exec(statement).ok)
                ADD_FAILURE() << "cannot seed: " << statement.toStdString();
        Dataset* failed = nullptr;
        if (!openDatasets(dm, &failed))
            ADD_FAILURE() << "cannot open " << failed->name().toStdString();
        attachRules(dm, fakes.messages);
    }
    qint64 storedTyped(const WindowCase& c) {
        return dm.database()
            .exec(QStringLiteral("select count(*) from [%1] where [%2] = ?")
                      .arg(c.table, c.typedField),
                  {kTyped})
            .rows.value(0)
            .value(0)
            .toLongLong();
    }

    DataModule dm;
    test::FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
};

// Every path holds alike on the file and on a server database. Each window has a database of
// its own, shared by its paths (a new one for each would make the server's run long).
class LeavingARecord : public ::testing::TestWithParam<Engine> {};

INSTANTIATE_TEST_SUITE_P(Engines, LeavingARecord, test::bothEngines(), test::engineName);

TEST_P(LeavingARecord, EveryPathOfEveryWindowStoresWhatIsValidAndKeepsWhatIsRefused) {
    ZLV_SKIP_WITHOUT_TEST_SERVER(GetParam());
    for (const WindowCase& c : windowCases()) {
        const test::TempHome home(GetParam());
        ASSERT_TRUE(home.problem().isEmpty()) << home.problem().toStdString();
        for (auto path = c.paths.cbegin(); path != c.paths.cend(); ++path) {
            for (const Record record :
                 {Record::Untouched, Record::Valid, Record::Refused, Record::NotStorable}) {
                if (record == Record::Refused && c.refusedField.isEmpty())
                    continue;
                SCOPED_TRACE(std::string(c.name) + ", " + nameOf(path.key()) + ", " +
                             nameOf(record));
                Office office(c, home);
                std::unique_ptr<QDialog> window = c.open(office.context);
                window->show();
                Dataset* ds = c.dataset(office.dm);
                ASSERT_TRUE(ds->isActive()) << ds->lastError().toStdString();
                ASSERT_GE(ds->recordCount(), 2);
                ASSERT_TRUE(ds->first());
                ASSERT_TRUE(ds->edit());
                if (record != Record::Untouched) {
                    ASSERT_TRUE(ds->setValue(c.typedField, kTyped));
                }
                if (record == Record::Refused) {
                    ASSERT_TRUE(ds->setValue(c.refusedField, QString()));
                }
                if (record == Record::NotStorable) {
                    ASSERT_TRUE(test::refuseUpdates(office.dm.database(), c.table, kEngineFailure));
                }
                path.value()(*window, *ds);
                const bool closing = path.key() == Path::Close || path.key() == Path::Escape;
                if (closing && c.closingDropsTheRecord) {
                    EXPECT_EQ(office.storedTyped(c), 0);
                    EXPECT_FALSE(ds->isEditing());
                    EXPECT_FALSE(window->isVisible());
                } else if (record == Record::Refused && c.refusalDropsTheRecord) {
                    EXPECT_EQ(office.storedTyped(c), 0);
                    EXPECT_FALSE(ds->isEditing());
                } else if (record == Record::NotStorable) {
                    EXPECT_EQ(office.storedTyped(c), 0);
                    EXPECT_TRUE(ds->isEditing());
                    EXPECT_EQ(ds->text(c.typedField), kTyped) << "the input stays";
                    EXPECT_TRUE(!closing || window->isVisible()) << "the window stays open";
                    const QStringList told = office.fakes.messages.texts();
                    EXPECT_TRUE((path.key() == Path::Move && c.movesElsewhere) ||
                                (!told.isEmpty() && told.last().contains(kEngineFailure)))
                        << told.join(u'|').toStdString();
                    ds->cancel();
                } else if (record == Record::Refused) {
                    EXPECT_EQ(office.storedTyped(c), 0);
                    EXPECT_TRUE(ds->isEditing());
                    EXPECT_EQ(ds->text(c.typedField), kTyped) << "the input stays";
                    EXPECT_TRUE(!closing || window->isVisible()) << "the window stays open";
                    ds->cancel();
                } else {
                    EXPECT_EQ(office.storedTyped(c), record == Record::Valid ? 1 : 0);
                    EXPECT_FALSE(ds->isEditing());
                    EXPECT_TRUE(!closing || !window->isVisible()) << "the window closes";
                }
                if (record == Record::NotStorable) { // the next path's store goes through
                    ASSERT_TRUE(test::allowUpdates(office.dm.database(), c.table));
                }
            }
        }
    }
}

} // namespace
