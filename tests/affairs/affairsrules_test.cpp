/*
 * Checks the rules attached to the notices, weekly menus and contacts at the dataset level,
 * without windows: what a search finds, what post() refuses and what a deletion asks. Most tests
 * walk a table of cases over one dataset, so each case has to leave it ready for the next.
 * Outcomes are read from the dataset, from the recorded messages and, where storage matters, by a
 * count or select on the database.
 */
#include "affairs/containssearch.h"
#include "affairsfixture.h"

using namespace zlv;
using zlv::test::AffairsTestOnEngines;

namespace {

// The rules hold alike on the file and on a server database.
using AffairsRulesTest = AffairsTestOnEngines;
// Runs each test of the suite once per engine, so a difference between the engines shows as a
// failure of one of them.
INSTANTIATE_TEST_SUITE_P(Engines, AffairsRulesTest, zlv::test::bothEngines(),
                         zlv::test::engineName);

// One search and its expected result; the order of the topics counts, since whole lists are
// compared.
struct SearchCase {
    int field; // index in the notices' search list
    QString text;
    QStringList topics; // found, by topic in the order of insertion
};

TEST_P(AffairsRulesTest, NoticeSearchMatchesTheTextAnywhereLiterallyAndBound) {
    // The three topics have nothing in common but being present, so each search text below picks
    // its row clearly, and the fourth notice shows how missing values behave.
    addNotice(QStringLiteral("2026-11-03"), QStringLiteral("日常工作"), QStringLiteral("家长会"));
    addNotice(QStringLiteral("2026-12-01"), QStringLiteral("重大事情"),
              QStringLiteral("他说\"放假\""));
    addNotice(QStringLiteral("2026-12-24"), QStringLiteral("私人事务"),
              QStringLiteral("O'Neil 100%_"));
    // The fixture stores null for both the empty date and the null topic. A search by topic
    // therefore leaves this notice out even when the text is empty, while a search by its sort
    // finds it.
    addNotice({}, QStringLiteral("日常工作"), QString()); // no date, no topic
    // The field index chooses the column: 0 is the date, 1 the sort, 2 the topic. As a wildcard
    // "%" would find all three topics; taken literally it finds the one that contains it. "24"
    // matches 2026-12-24 and neither 2026-11-03 nor 2026-12-01. A topic that is null is displayed
    // as an empty text, which is the last QString() in the list.
    const QList<SearchCase> cases = {
        {2, QStringLiteral("家长"), {QStringLiteral("家长会")}},
        {2, QStringLiteral("没有的"), {}},
        // an empty text finds every notice that has a topic
        {2,
         QString(),
         {QStringLiteral("家长会"), QStringLiteral("他说\"放假\""),
          QStringLiteral("O'Neil 100%_")}},
        // quotes, wildcards and the escape character match as typed
        {2, QStringLiteral("\"放假\""), {QStringLiteral("他说\"放假\"")}},
        {2, QStringLiteral("O'Neil"), {QStringLiteral("O'Neil 100%_")}},
        {2, QStringLiteral("%"), {QStringLiteral("O'Neil 100%_")}},
        {2, QStringLiteral("_"), {QStringLiteral("O'Neil 100%_")}},
        {2, QStringLiteral("\\"), {}},
        {2, QStringLiteral("' or 1=1 --"), {}},
        // blanks and control characters around the text are trimmed: a NUL must not match all
        {2, QStringLiteral(" O'Neil\t"), {QStringLiteral("O'Neil 100%_")}},
        {2, QString(QChar(0)) + QStringLiteral("O'Neil"), {QStringLiteral("O'Neil 100%_")}},
        // inside the text it is text no engine holds: nothing is found, and no engine is asked
        {2, QStringLiteral("O'") + QChar(0) + QStringLiteral("Neil"), {}},
        // a part of a date: the month, a day; the stored midnight is not part of the text
        {0,
         QStringLiteral("-12-"),
         {QStringLiteral("他说\"放假\""), QStringLiteral("O'Neil 100%_")}},
        {0, QStringLiteral("24"), {QStringLiteral("O'Neil 100%_")}},
        {0, QStringLiteral("00:00"), {}},
        {1, QStringLiteral("日常"), {QStringLiteral("家长会"), QString()}},
    };
    Dataset& notices = *dm.affairs.notices;
    for (const SearchCase& c : cases) {
        const std::string label =
            noticeSearchFields()[c.field].entry.toStdString() + " [" + c.text.toStdString() + "]";
        SCOPED_TRACE(label);
        // An empty result still counts as success, so the call must return true even for texts
        // that match nothing.
        ASSERT_TRUE(searchContaining(notices, QStringLiteral("notes"),
                                     noticeSearchFields()[c.field], c.text))
            << label << notices.lastError().toStdString();
        EXPECT_EQ(column(notices, QStringLiteral("caption")), c.topics) << label;
    }
    // After the searches the plain statement must be back, with all four notices, including the
    // one without date and topic.
    ASSERT_TRUE(showAllRows(notices, QStringLiteral("notes")));
    EXPECT_EQ(notices.recordCount(), 4);
    EXPECT_EQ(notices.statement(), QStringLiteral("select * from notes"));
}

TEST_P(AffairsRulesTest, ContactSearchCoversTheSevenFieldsInTheirOrder) {
    // The tests and the window choose a field by its index, so the order of this list is part of
    // what must hold.
    QStringList columns;
    for (const ListSearchField& f : contactSearchFields())
        columns << f.column;
    EXPECT_EQ(columns, (QStringList{"name", "sex", "birth", "phone1", "mobile", "qq", "email"}));

    // The birth date is stored with a midnight time behind it; the search for "1990-05" needs just
    // a part of the date.
    addContact(QStringLiteral("王小明"), QStringLiteral("男"), QStringLiteral("wxm@example.org"),
               QStringLiteral("1990-05-12"));
    addContact(QStringLiteral("李明"), QStringLiteral("女"), {}, {});
    // No sex and no birth date: both columns are null, so the empty search by sex finds the other
    // two contacts.
    addContact(QStringLiteral("张三"));
    Dataset& contacts = *dm.affairs.addressBook;
    const QList<std::tuple<int, QString, QStringList>> cases = {
        {0, QStringLiteral("明"), {QStringLiteral("王小明"), QStringLiteral("李明")}},
        {1, QString(), {QStringLiteral("王小明"), QStringLiteral("李明")}}, // sex given
        {2, QStringLiteral("1990-05"), {QStringLiteral("王小明")}},
        {6, QStringLiteral("@example"), {QStringLiteral("王小明")}},
    };
    // Each search replaces the result of the one before, so no reset is needed between the cases.
    for (const auto& [field, text, names] : cases) {
        SCOPED_TRACE(contactSearchFields()[field].entry.toStdString() + " [" + text.toStdString() +
                     "]");
        ASSERT_TRUE(searchContaining(contacts, QStringLiteral("address"),
                                     contactSearchFields()[field], text));
        EXPECT_EQ(column(contacts, QStringLiteral("name")), names) << text.toStdString();
    }
}

TEST_P(AffairsRulesTest, MenuNeedsBothDatesButNotTheirOrder) {
    Dataset& menus = *dm.affairs.weeklyMenus;
    ASSERT_TRUE(menus.open());
    // A valid date with an invalid QTime gives midnight in QDateTime.
    const QDateTime monday(QDate(2026, 12, 14), QTime());
    const QDateTime friday(QDate(2026, 12, 18), QTime());
    const QList<std::tuple<QVariant, QVariant, bool>> cases = {
        {monday, QVariant(), false}, {QVariant(), friday, false}, {QVariant(), QVariant(), false},
        {friday, monday, true}, // an end before the start is stored without complaint
        {monday, friday, true},
    };
    for (const auto& [start, end, stored] : cases) {
        SCOPED_TRACE("from " + start.toString().toStdString() + " to " +
                     end.toString().toStdString());
        // Messages pile up over the cases; without clearing, the check for exactly one message
        // would count those of earlier refusals.
        fakes.messages.shown.clear();
        ASSERT_TRUE(menus.append());
        ASSERT_TRUE(menus.setValue(QStringLiteral("setday"), start));
        ASSERT_TRUE(menus.setValue(QStringLiteral("endday"), end));
        // A dish is entered in every case, so that a refused post() can be shown to keep what was
        // typed.
        ASSERT_TRUE(menus.setValue(QStringLiteral("l1"), QStringLiteral("米饭\n青菜")));
        EXPECT_EQ(menus.post(), stored);
        if (stored) {
            EXPECT_TRUE(messageTexts().isEmpty());
            continue;
        }
        // refused: the message once, the period still being entered with what was typed
        ASSERT_EQ(fakes.messages.shown.size(), 1);
        EXPECT_EQ(fakes.messages.shown[0].text,
                  QStringLiteral("用户你好：\r\r开始日期和结束日期不能为空   "));
        EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("提示信息"));
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(menus.state(), Dataset::State::Insert);
        EXPECT_EQ(menus.value(QStringLiteral("l1")).toString(), QStringLiteral("米饭\n青菜"));
        // A refused period stays in Insert; it is dropped here so that the next case can append
        // from a clean state and the final count is not disturbed.
        menus.cancel();
    }
    // Two of the five cases have both dates, and these alone are stored.
    EXPECT_EQ(count(QStringLiteral("dinner")), 2);
}

TEST_P(AffairsRulesTest, DeleteQuestionsDecideWhetherNoticesAndMenusGo) {
    addNotice(QStringLiteral("2026-12-01"), QStringLiteral("日常工作"), QStringLiteral("值班"));
    exec(QStringLiteral("insert into dinner (setday, endday) values "
                        "('2026-12-14 00:00:00', '2026-12-18 00:00:00')"));
    const QList<std::tuple<Dataset*, QString, QString>> cases = {
        {dm.affairs.notices, QStringLiteral("notes"), QStringLiteral("您确定要删除当前记录吗？！")},
        {dm.affairs.weeklyMenus, QStringLiteral("dinner"),
         QStringLiteral("用户你好：\r\r您确定要删除当前记录吗？   ")},
    };
    for (const auto& [ds, table, question] : cases) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(ds->open());
        fakes.messages.shown.clear();
        // Answers are used in order: No makes deleteRecord() return false and keeps the row, so
        // the same row is still there for Yes, which removes it.
        fakes.messages.answers << QMessageBox::No << QMessageBox::Yes;
        EXPECT_FALSE(ds->deleteRecord());
        EXPECT_EQ(count(table), 1);
        EXPECT_TRUE(ds->deleteRecord());
        EXPECT_EQ(count(table), 0);
        // One question for each attempt, also for the one that was declined.
        ASSERT_EQ(fakes.messages.shown.size(), 2);
        EXPECT_EQ(fakes.messages.shown[0].text, question);
        EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
    }
}

TEST_P(AffairsRulesTest, ContactNeedsANameAndKeepsLongAndNonBmpTexts) {
    Dataset& contacts = *dm.affairs.addressBook;
    ASSERT_TRUE(contacts.open());
    ASSERT_TRUE(contacts.append());
    // An e-mail alone: the record has content but lacks the name that post() requires.
    ASSERT_TRUE(contacts.setValue(QStringLiteral("email"), QStringLiteral("a@b.c")));
    EXPECT_FALSE(contacts.post());
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("用户你好：\r\r对不起，必填信息不能为空！  ")});
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(contacts.state(), Dataset::State::Insert);
    EXPECT_EQ(count(QStringLiteral("address")), 0);

    // The first two characters lie outside the basic plane and take two UTF-16 units each, so the
    // name is 4 + 5000 = 5004 units long. Cutting it, or splitting a surrogate pair, would break
    // the comparison below.
    const QString name = QStringLiteral("𠀋𡈽") + QString(5000, u'长');
    // Continues the record that was refused: the name is added and the same insert is posted
    // again.
    ASSERT_TRUE(contacts.setValue(QStringLiteral("name"), name));
    ASSERT_TRUE(contacts.post()) << contacts.lastError().toStdString();
    // Read with a select of its own, so the check sees what the database holds, not what the
    // dataset still has in memory.
    const SqlResult stored = dm.database().exec(QStringLiteral("select name, email from address"));
    ASSERT_EQ(stored.rows.size(), 1);
    EXPECT_EQ(stored.rows[0].value(0).toString(), name);
    // The e-mail was entered before the refusal and must have survived it.
    EXPECT_EQ(stored.rows[0].value(1).toString(), QStringLiteral("a@b.c"));
}

} // namespace
