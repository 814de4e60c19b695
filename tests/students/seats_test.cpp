/*
 * Runs several connections to one database side by side, as office computers would, and checks
 * that one seat's work neither clashes with another's nor holds it up. A `Seat` bundles a
 * connection with its own datasets, rules and fake message boxes. To make two stores meet, the
 * server tests hold the table's lock in one seat until the other is waiting, and then commit. The
 * tests on both engines instead run one seat's store from inside the other's open message box,
 * which can succeed only when no lock is held at that time.
 */
#include "studentfixture.h"
#include "support/sqlrows.h"

#include <thread>

using namespace zlv;
using namespace zlv::test;

namespace {

// The texts are compared whole, so the \r characters and the trailing blanks count.
const QString kDuplicateStudentNumber =
    QStringLiteral("用户你好：\r\r对不起，学生编号不能重复！   ");
const QString kDuplicateCardNumberOnInsert =
    QStringLiteral("用户你好：\r\r对不起，接送卡号(共6位)不能重复！   ");
const QString kDuplicateCardIdOnInsert =
    QStringLiteral("用户你好：\r\r对不起，接送卡ID号(共10位)不能重复！   ");

// One office computer: its own connection to the server database, datasets and rules.
struct Seat {
    // The steps depend on each other: connect, open the datasets, then attach the rules and give
    // them the window. When one of the first two fails, `ready` stays false and no rules are
    // attached.
    explicit Seat(const ProgramFolder& folder)
        : dm(folder) {
        Dataset* failed = nullptr;
        ready = dm.connectDatabase() && openDatasets(dm, &failed);
        if (ready)
            StudentRules::attach(dm, fake.messages).setWindow(&window);
    }
    // The rules hold a pointer to `window`, which is destroyed before `dm` because it is declared
    // after it, so the pointer is taken back first. A seat that never got ready gave out no
    // pointer.
    ~Seat() {
        if (ready)
            StudentRules::of(dm).setWindow(nullptr);
    }

    // The number serves as the name too. The card id comes before the card number. False means
    // that no record could be started or that the store was refused; after a refusal the record
    // stays open, and the caller must cancel it before adding another.
    bool addStudent(const QString& number, const QString& cardId, const QString& card) {
        Dataset& students = *dm.students.records;
        if (!students.append())
            return false;
        students.setValue(QStringLiteral("stuid"), number);
        students.setValue(QStringLiteral("name"), number);
        students.setValue(QStringLiteral("per_id"), cardId);
        students.setValue(QStringLiteral("per_card"), card);
        return store(students);
    }

    // Declared before dm and so destroyed after it: the rules attached to dm show their messages
    // through this object.
    FakeServices fake;
    DataModule dm;
    StubStudentWindow window;
    bool ready = false;
};

// Two seats on one database of either engine, both ready.
class SeatsOnEnginesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        // Both seats have already connected while the fixture was being constructed; SetUp only
        // looks at the outcome.
        for (Seat* seat : {&a, &b})
            ASSERT_TRUE(seat->ready) << seat->dm.lastError().toStdString();
    }

    TempHome home{GetParam()};
    Seat a{home.folder()};
    Seat b{home.folder()};
};

// What the second seat did, on a thread of its own while the first seat is in the middle of
// storing (holding the student table as every store does).
struct SecondSeatResult {
    bool stored = false;
    QStringList messages;
};

// Two seats on one server database store at the same moment: the second stands at the lock the
// first holds until the first has stored.
class TwoSeatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        first = std::make_unique<Seat>(home.folder());
        ASSERT_TRUE(first->ready) << first->dm.lastError().toStdString();
    }

    // The first seat stores `firstStore` while the second runs `secondStore` at once.
    SecondSeatResult storeAtOnce(const std::function<bool(Seat&)>& firstStore,
                                 const std::function<bool(Seat&)>& secondStore) {
        // Written by the second thread and read here only after join(), which makes a lock for it
        // unnecessary.
        SecondSeatResult result;
        Database& db = first->dm.database();
        // PostgreSQL keeps a table lock until the transaction ends. With this outer transaction
        // the lock outlives firstStore and goes with the commit below.
        TransactionScope storing(db);
        EXPECT_TRUE(db.lockTable(QStringLiteral("student")));
        std::thread second([&] {
            // Built and destroyed on this thread, so that its connection and datasets are never
            // used from two threads.
            Seat seat(home.folder());
            result.stored = seat.ready && secondStore(seat);
            result.messages = seat.fake.messages.texts();
        });
        // Returns once the second seat stands at the lock. Without this wait the first could
        // commit before the second had begun, and the stores would simply follow each other. The
        // checks are EXPECT because leaving early would destroy a running std::thread, which ends
        // the program.
        EXPECT_TRUE(waitForLockWaiters(home.target().server));
        EXPECT_TRUE(firstStore(*first));
        // Must come before join(): the second thread waits for the lock that this commit releases,
        // so joining first would leave each waiting for the other.
        EXPECT_TRUE(storing.commit());
        second.join();
        return result;
    }
    QStringList rows(const QString& sql) { return sqlRows(first->dm.database(), sql); }

    TempHome home{Engine::PostgreSql};
    std::unique_ptr<Seat> first;
};

} // namespace

// s1 and S1 differ in case only and count as the same number. The first seat's row is invisible to
// others until its commit, so the second finds the clash only if it checks after getting the lock,
// not before.
TEST_F(TwoSeatsTest, TheSameStudentNumberIsStoredOnceAndTheOtherSeatIsTold) {
    const SecondSeatResult second = storeAtOnce(
        [](Seat& seat) {
            return seat.addStudent(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1"));
        },
        [](Seat& seat) {
            return seat.addStudent(QStringLiteral("s1"), QStringLiteral("2"), QStringLiteral("2"));
        });
    EXPECT_FALSE(second.stored);
    EXPECT_EQ(second.messages, QStringList{kDuplicateStudentNumber});
    EXPECT_EQ(rows(QStringLiteral("select stuid from student")), QStringList{QStringLiteral("S1")});
    // The refused store must leave no register row behind either.
    EXPECT_EQ(rows(QStringLiteral("select stuid from tmp")), QStringList{QStringLiteral("S1")});
}

TEST_F(TwoSeatsTest, TheSameCardNumberOrCardIdIsStoredOnce) {
    // The first seat takes card id 1 and card 1 each time. The second repeats one of them per
    // case: "1", "2" repeats the id, "2", "1" the card number.
    const struct {
        const char* cardId;
        const char* card;
        QString message;
    } cases[] = {{"1", "2", kDuplicateCardIdOnInsert}, {"2", "1", kDuplicateCardNumberOnInsert}};
    int student = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("card id ") + c.cardId + ", card " + c.card);
        // Gives A1 and B1, then A2 and B2. The student numbers never clash, which leaves the card
        // as the only ground for a refusal.
        const QString firstNumber = QStringLiteral("A%1").arg(++student);
        const QString secondNumber = QStringLiteral("B%1").arg(student);
        const SecondSeatResult result = storeAtOnce(
            [&](Seat& seat) {
                return seat.addStudent(firstNumber, QStringLiteral("1"), QStringLiteral("1"));
            },
            [&](Seat& seat) {
                return seat.addStudent(secondNumber, QString::fromLatin1(c.cardId),
                                       QString::fromLatin1(c.card));
            });
        EXPECT_FALSE(result.stored) << c.cardId << c.card;
        EXPECT_EQ(result.messages, QStringList{c.message});
        // Frees card id 1 and card 1, which the first seat stores again in the next case.
        execOrFail(first->dm.database(), QStringLiteral("delete from student"));
    }
}

// A new student takes the first free slot in tmp. If both seats looked before either had stored,
// both would take 0001; the wait at the lock lets the second see 0001 in use and go on to 0002.
TEST_F(TwoSeatsTest, StudentsAddedAtOnceTakeDistinctCardSlots) {
    const SecondSeatResult second = storeAtOnce(
        [](Seat& seat) {
            return seat.addStudent(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1"));
        },
        [](Seat& seat) {
            return seat.addStudent(QStringLiteral("S2"), QStringLiteral("2"), QStringLiteral("2"));
        });
    EXPECT_TRUE(second.stored);
    EXPECT_TRUE(second.messages.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select stuid, per_id from tmp order by stuid")),
              (QStringList{QStringLiteral("S1|0001"), QStringLiteral("S2|0002")}));
}

// A dataset keeps the rows it has read: the second seat still counts 0 after the first has stored
// S1, and 1 only after refresh().
TEST_F(TwoSeatsTest, ASeatSeesTheOtherSeatsRowsAfterAReopen) {
    Seat second(home.folder());
    ASSERT_TRUE(second.ready);
    ASSERT_TRUE(first->addStudent(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_EQ(second.dm.students.records->recordCount(), 0);
    ASSERT_TRUE(second.dm.students.records->refresh());
    EXPECT_EQ(second.dm.students.records->recordCount(), 1);
}

// A seat that cannot lock the student table (another holds it past the lock's
// time-out) stores nothing and has the engine's message for its window.
TEST_F(TwoSeatsTest, AStoreThatCannotLockTheTableIsRefusedWithTheEnginesMessage) {
    ASSERT_TRUE(first->addStudent(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1")));
    Database holder;
    ASSERT_TRUE(holder.open(home.target(), QStringLiteral("holder")))
        << holder.lastError().toStdString();
    {
        // Not committed anywhere; the lock lasts until this block ends, which has to be before
        // holder.close().
        TransactionScope holding(holder);
        // keeps the table's lock from others, yet lets them read and write rows
        ASSERT_TRUE(
            holder.exec(QStringLiteral("lock table student in share update exclusive mode")).ok);
        // Holds for this connection only and keeps each refused attempt down to a wait of 200 ms.
        ASSERT_TRUE(first->dm.database().exec(QStringLiteral("set lock_timeout = '200ms'")).ok);
        Dataset& students = *first->dm.students.records;
        ASSERT_TRUE(students.edit());
        students.setValue(QStringLiteral("name"), QStringLiteral("乙"));
        EXPECT_FALSE(students.post());
        EXPECT_TRUE(students.lastError().contains(QStringLiteral("lock timeout")))
            << students.lastError().toStdString();
        // The failed post leaves the edit open with its input, so it has to be cancelled before
        // the next student can be added.
        EXPECT_EQ(students.state(), Dataset::State::Edit);
        students.cancel();
        EXPECT_FALSE(
            first->addStudent(QStringLiteral("S2"), QStringLiteral("2"), QStringLiteral("2")));
        EXPECT_TRUE(students.lastError().contains(QStringLiteral("lock timeout")));
        students.cancel();
        // A lock that could not be had is no rule's refusal: its text stands in lastError() and no
        // box is shown by the rules.
        EXPECT_TRUE(first->fake.messages.shown.isEmpty());
    }
    holder.close();
    // addStudent() used the number as the name, so S1|S1 shows that 乙 never reached the table.
    EXPECT_EQ(rows(QStringLiteral("select stuid, name from student")),
              QStringList{QStringLiteral("S1|S1")});
    EXPECT_EQ(rows(QStringLiteral("select stuid from tmp")), QStringList{QStringLiteral("S1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, SeatsOnEnginesTest, bothEngines(), engineName);

// onShow runs while seat A is still inside its store, and A cannot go on until it returns. A lock
// held by A at that time would therefore make B's store fail. One case is refused for a repeated
// number, the other for an empty one.
TEST_P(SeatsOnEnginesTest, AMessageBeingReadHoldsUpNoOtherSeatsStore) {
    ASSERT_TRUE(a.addStudent(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1")));
    const struct {
        QString number;
        QString told;
    } cases[] = {
        {QStringLiteral("s1"), kDuplicateStudentNumber},
        {QString(), QStringLiteral("用户你好：\r\r必填信息不能为空！")},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("number \"" + c.number.toStdString() + "\"");
        // The record refused in the round before is still open and would be in the way of a new
        // one.
        a.dm.students.records->cancel();
        a.fake.messages.shown.clear();
        // while seat A's box is open, seat B stores a student
        QString otherSeatsError = QStringLiteral("nothing stored");
        // Replaces the preset text only when a message is really shown; if none came, "nothing
        // stored" would remain and fail the check below.
        a.fake.messages.onShow = [&](const Message&) {
            // Counts on across both cases, so that B stores B1 and then B2 and never meets a
            // number of its own.
            const QString number = QStringLiteral("B%1").arg(++stored);
            otherSeatsError = b.addStudent(number, number, number)
                                  ? QString()
                                  : b.dm.students.records->lastError();
        };
        EXPECT_FALSE(a.addStudent(c.number, QStringLiteral("2"), QStringLiteral("2")));
        EXPECT_EQ(a.fake.messages.texts(), QStringList{c.told});
        EXPECT_TRUE(otherSeatsError.isEmpty()) << otherSeatsError.toStdString();
    }
}

TEST_P(SeatsOnEnginesTest, TheDeleteQuestionBeingReadHoldsUpNoOtherSeatsStore) {
    ASSERT_TRUE(a.addStudent(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1")));
    QString otherSeatsError = QStringLiteral("nothing stored");
    // Queued beforehand, because the question is asked and answered inside deleteRecord().
    a.fake.messages.answers.enqueue(QMessageBox::Yes);
    a.fake.messages.onShow = [&](const Message&) {
        otherSeatsError =
            b.addStudent(QStringLiteral("B1"), QStringLiteral("B1"), QStringLiteral("B1"))
                ? QString()
                : b.dm.students.records->lastError();
    };
    Dataset& students = *a.dm.students.records;
    ASSERT_TRUE(students.locate(QStringLiteral("stuid"), QStringLiteral("S1")));
    // The delete must still succeed although B changed the table while the question was open.
    EXPECT_TRUE(students.deleteRecord()) << students.lastError().toStdString();
    EXPECT_EQ(a.fake.messages.shown.size(), 1);
    EXPECT_TRUE(otherSeatsError.isEmpty()) << otherSeatsError.toStdString();
    // A third connection sees committed work only, so finding just B1 proves that A's delete and
    // B's store were both completed.
    Database check;
    ASSERT_TRUE(check.open(home.target(), QStringLiteral("check")));
    EXPECT_EQ(sqlRows(check, QStringLiteral("select stuid from student")),
              QStringList{QStringLiteral("B1")});
}
