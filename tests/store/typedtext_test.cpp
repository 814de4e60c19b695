/*
 * Checks which typed texts may reach the database and which are turned away. One table of samples
 * drives two of the tests: the rule alone must accept or refuse each sample, and the accepted ones
 * must then survive a write and a read on each engine. A further test covers search texts, which
 * obey the same rule and also a length limit. A sample added to the table is picked up by both
 * loops.
 */
#include "store/database.h"
#include "store/datamodule.h"
#include "store/typedtext.h"
#include "support/temphome.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace zlv;

namespace {

const QString kUnstorable = QStringLiteral("文本中含有无法保存的字符（控制字符或不完整的字符）");

// One sample: `name` labels a failure, `storable` is the verdict expected of the rule.
struct TextCase {
    const char* name;
    QString text;
    bool storable;
};

// 𠮷 lies outside the basic plane: a pair of surrogates, as many a name's character does.
const QString kPair = QString::fromUtf16(u"\U00020BB7");

// kPair has two UTF-16 units, so left(1) is its high surrogate and right(1) its low one; the
// broken samples are cut from it that way.
const TextCase kCases[] = {
    {"empty", QString(), true},
    {"plain", QStringLiteral("张三 abc 123"), true},
    {"memo lines and tabs", QStringLiteral("一\t二\r\n三\n"), true},
    {"pair", QStringLiteral("吉") + kPair + QStringLiteral("祥"), true},
    {"pair alone", kPair, true},
    {"separator characters", QString::fromUtf16(u"a\u2028b\u00A0c\uFEFF"), true},
    {"NUL", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
    {"NUL alone", QString(QChar(u'\0')), false},
    {"other C0 control", QStringLiteral("a\x01"), false},
    {"unit separator", QStringLiteral("a\x1f"), false},
    {"vertical tab", QStringLiteral("a\x0b"), false},
    {"DEL", QStringLiteral("a\x7f"), false},
    {"C1 control", QString::fromUtf16(u"a\u0085b"), false},
    {"high surrogate before a character", QString::fromUtf16(u"\xD800张"), false},
    {"high surrogate at the end", QStringLiteral("张") + kPair.left(1), false},
    {"low surrogate alone", QStringLiteral("张") + kPair.right(1), false},
    {"pair in the wrong order", kPair.right(1) + kPair.left(1), false},
    {"two high surrogates then a low one", kPair.left(1) + kPair, false},
};

class StorableTextOnBothEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
    }

    // Declared before dm, whose initializer reads the folder; dm is also destroyed first.
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
};

} // namespace

TEST(TypedText, RefusesControlCharactersAndHalvesOfSurrogatePairs) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unstorableTextProblem(c.text), c.storable ? QString() : kUnstorable) << c.name;
    }
}

TEST(TypedText, SearchTextsAreBoundedInCharacters) {
    const QString tooLong = QStringLiteral("查询内容太长，最多 200 个字");
    // The limit counts characters, not UTF-16 units: 200 pairs have a size() of 400 and still
    // pass, while 201 pairs are refused just as 201 single characters are.
    const struct {
        const char* name;
        QString text;
        QString problem;
    } cases[] = {
        {"empty", QString(), QString()},
        {"at the limit", QString(200, u'字'), QString()},
        {"one more", QString(201, u'字'), tooLong},
        {"pairs count once", kPair.repeated(200), QString()},
        {"one pair more", kPair.repeated(201), tooLong},
        {"far beyond", QString(100000, u'a'), tooLong},
        {"a NUL", QStringLiteral("a") + QChar(u'\0'), kUnstorable},
        {"half a pair", kPair.left(1), kUnstorable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searchTextProblem(c.text), c.problem) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StorableTextOnBothEngines, test::bothEngines(), test::engineName);

// What the rule lets through, each engine gives back unchanged, in a text and in a memo column.
TEST_P(StorableTextOnBothEngines, ComesBackAsItWasGiven) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!c.storable)
            continue;
        // Emptied in each round, so that the read below can expect exactly one row.
        ASSERT_TRUE(dm.database().exec(QStringLiteral("delete from notes")).ok);
        // The text is bound as a parameter for both columns, so quotes in it could not alter the
        // statement.
        const SqlResult stored = dm.database().exec(
            QStringLiteral("insert into notes (caption, comments) values (?, ?)"),
            {c.text, c.text});
        ASSERT_TRUE(stored.ok) << c.name << ": " << stored.error.toStdString();
        const SqlResult read =
            dm.database().exec(QStringLiteral("select caption, comments from notes"));
        ASSERT_TRUE(read.ok && read.rows.size() == 1) << c.name;
        // toString() gives an empty string for NULL, so the empty sample passes whether an engine
        // hands back NULL or an empty text.
        for (const QVariant& value : read.rows.first())
            EXPECT_EQ(value.toString(), c.text) << c.name;
    }
}
