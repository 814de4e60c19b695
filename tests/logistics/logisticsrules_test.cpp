/*
 * Exercises the rules that guard storing and deleting purchases and repairs, through the datasets
 * a user would edit. A post without number or name is refused with a message, after which a
 * purchase stays open for completion while a repair is dropped or reverted. The tests look at
 * three places: the messages recorded in `fakes`, the state of the dataset and the rows in the
 * table itself. Loops over several cases share one database, so each pass has to clear the
 * messages or rows that would disturb the next.
 */
#include "logisticsfixture.h"
#include "store/dataset.h"

namespace zlv {
namespace {

using test::LogisticsFixtureOnEngines;

// Both tables show this same text, whichever of the two fields is empty; it is compared character
// for character, including the carriage returns.
const QString kRequiredFieldsMissing = QStringLiteral("用户你好：\r\r必填信息不能为空！");

// What differs between the two tables, so that one test body can serve both. The dataset is a
// pointer to member because these constants exist before any test has its dm; a test resolves it
// with dm.logistics.*log.dataset.
struct LogCase {
    const char* table;
    const char* nameField;
    Dataset* LogisticsStore::*dataset;
};
const LogCase kPurchases{"buy", "bname", &LogisticsStore::purchases};
const LogCase kRepairs{"repair", "rname", &LogisticsStore::repairs};

// The rules hold alike on the file and on a server database.
using LogisticsRulesTest = LogisticsFixtureOnEngines;
INSTANTIATE_TEST_SUITE_P(Engines, LogisticsRulesTest, test::bothEngines(), test::engineName);

TEST_P(LogisticsRulesTest, StoreNeedsNumberAndNamePurchaseKeepsInputRepairLosesIt) {
    struct Case {
        LogCase log;
        QString id;
        QString name;
    };
    // For each table: number missing, name missing, and both missing. The last case must still
    // give one message, not two.
    const QList<Case> cases = {
        {kPurchases, {}, QStringLiteral("粉笔")},
        {kPurchases, QStringLiteral("P1"), {}},
        {kPurchases, {}, {}},
        {kRepairs, {}, QStringLiteral("空调")},
        {kRepairs, QStringLiteral("R1"), {}},
        {kRepairs, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.log.table) + " id=" + c.id.toStdString() +
                     " name=" + c.name.toStdString());
        Dataset* ds = dm.logistics.*c.log.dataset;
        const QString nameField = QString::fromLatin1(c.log.nameField);
        // Messages pile up over the loop, and the size check below expects exactly one from this
        // pass.
        fakes.messages.shown.clear();
        ASSERT_TRUE(ds->append());
        ASSERT_TRUE(ds->setValue(QStringLiteral("id"), c.id));
        ASSERT_TRUE(ds->setValue(nameField, c.name));
        // A value in a field that is not required, used below to tell whether the input survived
        // the refusal.
        ASSERT_TRUE(ds->setValue(QStringLiteral("fashion"), QStringLiteral("海尔")));

        EXPECT_FALSE(ds->post());
        ASSERT_EQ(fakes.messages.shown.size(), 1);
        EXPECT_EQ(fakes.messages.shown[0].text, kRequiredFieldsMissing);
        EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("提示信息"));
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Information);
        // Asks the table rather than the dataset, so a row written in spite of the refusal would
        // show.
        EXPECT_TRUE(rows(QStringLiteral("select id from ") + c.log.table).isEmpty());

        if (ds == dm.logistics.purchases) {
            // the purchase stays in editing with what was typed, ready to be completed
            EXPECT_EQ(ds->state(), Dataset::State::Insert);
            EXPECT_EQ(ds->text(QStringLiteral("fashion")), QStringLiteral("海尔"));
            // Fills in both required fields on the same pending record without a new append(); the
            // brand typed earlier must be stored along with them.
            ASSERT_TRUE(ds->setValue(QStringLiteral("id"), QStringLiteral("P9")));
            ASSERT_TRUE(ds->setValue(nameField, QStringLiteral("纸巾")));
            EXPECT_TRUE(ds->post());
            EXPECT_EQ(rows(QStringLiteral("select id, bname, fashion from buy")),
                      QStringList{QStringLiteral("P9|纸巾|海尔")});
            // Empties the table for the next case, which again expects no rows. The delete goes
            // past the dataset, so it is reopened to drop the record it still holds.
            exec(QStringLiteral("delete from buy"));
            reopen(ds);
        } else {
            // the new repair is gone
            EXPECT_EQ(ds->state(), Dataset::State::Browse);
            // The appended record must have left the dataset as well, not just the table.
            EXPECT_EQ(ds->recordCount(), 0);
        }
    }
}

// Only the name is invalid, yet the valid change of price from 80 to 99 has to go too: the refusal
// cancels the whole edit, not the single field.
TEST_P(LogisticsRulesTest, RefusedEditOfARepairRevertsTheRecord) {
    addRepair(QStringLiteral("R1"), QStringLiteral("椅子"));
    Dataset* repairs = dm.logistics.repairs;
    reopen(repairs);
    ASSERT_TRUE(repairs->edit());
    ASSERT_TRUE(repairs->setValue(QStringLiteral("rname"), QString()));
    ASSERT_TRUE(repairs->setValue(QStringLiteral("price"), QStringLiteral("99")));
    EXPECT_FALSE(repairs->post());
    EXPECT_EQ(fakes.messages.texts(), QStringList{kRequiredFieldsMissing});
    EXPECT_EQ(repairs->state(), Dataset::State::Browse);
    EXPECT_EQ(repairs->text(QStringLiteral("rname")), QStringLiteral("椅子"));
    EXPECT_EQ(repairs->text(QStringLiteral("price")), QStringLiteral("80"));
    // The table must hold the old values as well, which shows that nothing was written before the
    // refusal.
    EXPECT_EQ(rows(QStringLiteral("select rname, price from repair")),
              QStringList{QStringLiteral("椅子|80")});
}

// The number has to be present but need not be unique: two records with the number 001 and
// different names are both stored in each table.
TEST_P(LogisticsRulesTest, NumbersMayRepeat) {
    for (const LogCase& log : {kPurchases, kRepairs}) {
        Dataset* ds = dm.logistics.*log.dataset;
        for (const char* name : {"水彩笔", "白板"}) {
            ASSERT_TRUE(ds->append());
            ASSERT_TRUE(ds->setValue(QStringLiteral("id"), QStringLiteral("001")));
            ASSERT_TRUE(ds->setValue(QString::fromLatin1(log.nameField), QString::fromUtf8(name)));
            EXPECT_TRUE(ds->post()) << log.table;
        }
        EXPECT_EQ(rows(QStringLiteral("select id from ") + log.table).size(), 2) << log.table;
    }
    // Covers both tables, as nothing clears the messages in between: a repeated number does not
    // even raise a warning.
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_P(LogisticsRulesTest, DeletingAsksFirstAndNoKeepsTheRecord) {
    addPurchase(QStringLiteral("P1"), QStringLiteral("粉笔"));
    addRepair(QStringLiteral("R1"), QStringLiteral("空调"));
    for (const LogCase& log : {kPurchases, kRepairs}) {
        SCOPED_TRACE(log.table);
        Dataset* ds = dm.logistics.*log.dataset;
        reopen(ds);
        const QString count = QStringLiteral("select count(*) from ") + log.table;
        // The order matters, because both answers work on the same single record: No has to leave
        // it there so that Yes has something to delete.
        for (const auto& [answer, remaining] : {std::pair{QMessageBox::No, QStringLiteral("1")},
                                                std::pair{QMessageBox::Yes, QStringLiteral("0")}}) {
            SCOPED_TRACE(testing::Message() << "answer " << answer);
            fakes.messages.shown.clear();
            // Queued beforehand, since the question is asked and answered inside deleteRecord().
            fakes.messages.answers.enqueue(answer);
            std::ignore = ds->deleteRecord(); // the answer decides
            ASSERT_EQ(fakes.messages.shown.size(), 1);
            const Message& question = fakes.messages.shown[0];
            EXPECT_EQ(question.text, QStringLiteral("用户你好：\r\r您确定要删除当前记录吗？！"));
            EXPECT_EQ(question.caption, QStringLiteral("警告"));
            EXPECT_EQ(question.icon, QMessageBox::Warning);
            EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
            // The table and the open dataset must agree on the outcome, 1 after No and 0 after
            // Yes.
            EXPECT_EQ(rows(count), QStringList{remaining});
            EXPECT_EQ(ds->recordCount(), remaining.toInt());
        }
    }
}

// Unusual input is either stored exactly as typed or refused with a reason; a refused value
// never reaches the file.
TEST_P(LogisticsRulesTest, UnusualInputIsStoredAsTypedOrRefusedWithAReason) {
    struct Case {
        LogCase log;
        const char* field;
        QVariant typed;
        QString stored; // the value read back after reopening
        QString reason; // why the value was refused
    };
    const QString longText(20000, QChar(u'备'));
    // The first and last characters lie outside the basic plane and take two QChars each, so these
    // five characters have a size() of 7. Cutting or converting by single QChars would damage
    // them.
    const QString supplementary = QStringLiteral("𠀀笔记本😀");
    // An empty reason marks a value that must be accepted. For a refused one, `stored` is what the
    // field held before: the name 物品 set at the start of each pass, or nothing for bnum and wdate.
    // The name of 41 characters is one over the limit of 40.
    const QList<Case> cases = {
        {kPurchases, "bname", supplementary, supplementary, {}},
        {kPurchases, "remark", longText, longText, {}},
        {kPurchases, "bdate", QDate(9999, 12, 31), QStringLiteral("9999-12-31"), {}},
        {kPurchases, "bdate", QDate(1753, 1, 1), QStringLiteral("1753-01-01"), {}},
        {kRepairs, "rname", QString(41, QChar(u'椅')), QStringLiteral("物品"),
         QStringLiteral("“rname”最多 40 个字符")},
        {kRepairs, "bnum", QStringLiteral("三个"), {}, QStringLiteral("“三个”不是有效的数值")},
        {kRepairs,
         "wdate",
         QStringLiteral("2026-02-30"),
         {},
         QStringLiteral("“2026-02-30”不是有效的日期")},
    };
    for (const Case& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        SCOPED_TRACE(std::string(c.log.table) + "." + c.field);
        Dataset* ds = dm.logistics.*c.log.dataset;
        // Leaves the record added below as the only one, as the count after reopening requires.
        exec(QStringLiteral("delete from ") + c.log.table);
        reopen(ds);
        ASSERT_TRUE(ds->append());
        ASSERT_TRUE(ds->setValue(QStringLiteral("id"), QStringLiteral("N1")));
        ASSERT_TRUE(ds->setValue(QString::fromLatin1(c.log.nameField), QStringLiteral("物品")));
        const bool taken = ds->setValue(field, c.typed);
        EXPECT_EQ(taken, c.reason.isEmpty());
        // Checked in both directions: a refusal must give its reason, and an accepted value must
        // leave no error text behind.
        EXPECT_EQ(ds->lastError(), c.reason);
        // A refused value does not block the record; it is stored with the field as it was before.
        ASSERT_TRUE(ds->post());
        // Reading the record afresh shows what the database kept, not what the dataset still had
        // in memory.
        reopen(ds);
        ASSERT_EQ(ds->recordCount(), 1);
        EXPECT_EQ(ds->text(field), c.stored);
    }
}

} // namespace
} // namespace zlv
