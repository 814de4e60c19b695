/*
 * These tests enter text that the store cannot keep into bound boxes and a grid cell, by paste and
 * through the input method. After each entry they compare three things: the text in the box, the
 * value in the dataset and the notice shown to the user. The notice outlasts a single entry, so it
 * has to be forgotten before the next check. The last two tests cover values that were stored
 * unfit from the start and pastes cut by a field's length.
 */
#include "store/datamodule.h"
#include "support/temphome.h"
#include "support/typing.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbcombo.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zlv;
using namespace zlv::test;

namespace {

const QString kUnstorable = QStringLiteral("文本中含有无法保存的字符（控制字符或不完整的字符）");
// The NUL stands between two ordinary characters, so a box that merely dropped it, or cut the text
// there, would show 乙丙 or 乙 and fail the comparison with the old text.
const QString kNul = QStringLiteral("乙") + QChar(u'\0') + QStringLiteral("丙");
// U+D800 is the first half of a surrogate pair and needs a second half after it; 张 is not one, so
// the character is incomplete.
const QString kLoneSurrogate = QString::fromUtf16(u"\xD800张");
// a character outside the basic plane (a pair of surrogates) and a tab: both may be stored
const QString kStorable = QString::fromUtf16(u"吉\U00020BB7\t");

// Ctrl+A selects the old text, so that what is entered takes its place instead of being inserted
// at the cursor.
void replaceAll(QWidget* box, const std::function<void(QWidget*, const QString&)>& enter,
                const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    enter(box, text);
}

// The box must be a QLineEdit or a QPlainTextEdit, since the result of the second cast is used
// without a test. For a combo box, pass its line edit.
QString boxText(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(box)->toPlainText();
}

class StorableInputTest : public ::testing::Test {
protected:
    // The row is inserted before the dataset is opened, so the dataset reads it and the boxes have
    // a current row. All three fields hold 甲, which lets one expected text serve every box.
    void SetUp() override {
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        ASSERT_TRUE(dm.database()
                        .exec(QStringLiteral("insert into address (name, sex, remark) values "
                                             "(?, ?, ?)"),
                              {QStringLiteral("甲"), QStringLiteral("甲"), QStringLiteral("甲")})
                        .ok);
        ASSERT_TRUE(contacts.open()) << contacts.lastError().toStdString();
        forgetNotice();
    }

    QString stored(const QString& field) const { return contacts.value(field).toString(); }

    // The folder comes before the data module, which is built from it, and the module before the
    // reference to one of its datasets.
    TempHome home;
    DataModule dm{home.folder()};
    Dataset& contacts = *dm.affairs.addressBook;
};

} // namespace

TEST_F(StorableInputTest, BoundBoxesRefuseWhatTheStoreCannotKeepWhereItIsTyped) {
    DbEdit name(&contacts, QStringLiteral("name"));
    DbComboBox sex(&contacts, QStringLiteral("sex"), {QStringLiteral("男")});
    DbMemo remark(&contacts, QStringLiteral("remark"));
    const struct {
        QWidget* box;
        QString field;
    } boxes[] = {{&name, QStringLiteral("name")},
                 {sex.lineEdit(), QStringLiteral("sex")},
                 {&remark, QStringLiteral("remark")}};
    const struct {
        const char* how;
        // Pasting and input method commits reach a box by different events, so every box is tried
        // with both.
        std::function<void(QWidget*, const QString&)> enter;
    } ways[] = {{"paste", pasteInto}, {"input method", commitText}};

    for (const auto& b : boxes) {
        for (const auto& way : ways) {
            const std::string where = b.field.toStdString() + ", " + way.how;
            for (const QString& refused : {kNul, kLoneSurrogate}) {
                replaceAll(b.box, way.enter, refused);
                EXPECT_EQ(boxText(b.box), QStringLiteral("甲")) << where;
                EXPECT_EQ(noticeShown(), kUnstorable) << where;
                // Still being in Browse shows that a refused text does not even begin an edit of
                // the row.
                EXPECT_EQ(contacts.state(), Dataset::State::Browse) << where;
                forgetNotice();
            }
            replaceAll(b.box, way.enter, kStorable);
            EXPECT_EQ(boxText(b.box), kStorable) << where;
            EXPECT_EQ(stored(b.field), kStorable) << where;
            EXPECT_EQ(noticeShown(), QString()) << where;
            // Cancelling drops the edit that the accepted text began and brings 甲 back, which the
            // next way of entering expects to find.
            contacts.cancel();
        }
    }
}

TEST_F(StorableInputTest, AGridCellRefusesAsTheBoxesDo) {
    DatasetModel model(&contacts, {{QStringLiteral("name"), QStringLiteral("姓名")}});
    model.setEditable(true);
    DataGrid grid(&model);
    grid.show();
    grid.edit(grid.model()->index(0, 0));
    // The view creates a cell's editor as a child of its viewport, and only once edit has been
    // called.
    auto* cell = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(cell);

    pasteInto(cell, kNul);
    EXPECT_EQ(cell->text(), QStringLiteral("甲"));
    EXPECT_EQ(noticeShown(), kUnstorable);
    forgetNotice();
    replaceAll(cell, commitText, kStorable);
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents(); // the cell is stored after the key
    EXPECT_EQ(stored(QStringLiteral("name")), kStorable);
    EXPECT_EQ(noticeShown(), QString());
}

// A value stored before the rule existed is shown without a word; a change that keeps it is
// refused with the reason, and the box shows the stored value again.
TEST_F(StorableInputTest, AnUnstorableStoredValueIsShownQuietlyAndNotStoredAgain) {
    const QString old = QStringLiteral("旧") + QChar(u'\x01');
    // Writing through the database goes past the boxes and their rule. The dataset has already
    // read the row, so it must be refreshed to see the new values.
    ASSERT_TRUE(dm.database()
                    .exec(QStringLiteral("update address set name = ?, remark = ?"), {old, old})
                    .ok);
    ASSERT_TRUE(contacts.refresh());
    DbEdit name(&contacts, QStringLiteral("name"));
    DbMemo remark(&contacts, QStringLiteral("remark"));
    for (QWidget* box : std::initializer_list<QWidget*>{&name, &remark}) {
        EXPECT_EQ(boxText(box), old);
        EXPECT_EQ(noticeShown(), QString());
        // The old text is not selected first, so 新 is added to it and the changed text still
        // contains the control character.
        commitText(box, QStringLiteral("新"));
        EXPECT_EQ(noticeShown(), kUnstorable);
        EXPECT_EQ(boxText(box), old);
        forgetNotice();
    }
    EXPECT_EQ(stored(QStringLiteral("name")), old);
    EXPECT_EQ(stored(QStringLiteral("remark")), old);
}

// A paste cut by the field's declared length may leave half a character at the end: it is left
// out without a refusal.
TEST_F(StorableInputTest, TheHalfCharacterALengthLimitLeavesIsDroppedQuietly) {
    ASSERT_TRUE(dm.database()
                    .exec(QStringLiteral("insert into student (stuid, name) values ('S1', '')"))
                    .ok);
    Dataset& students = *dm.students.records;
    ASSERT_TRUE(students.open()) << students.lastError().toStdString();
    ASSERT_TRUE(dm.database().exec(QStringLiteral("insert into award (id) values ('S1')")).ok);
    Dataset& awards = *dm.students.awards;
    ASSERT_TRUE(awards.open()) << awards.lastError().toStdString();
    DbEdit name(&students, QStringLiteral("name"));   // text(16)
    DbMemo remark(&awards, QStringLiteral("remark")); // text(200)
    // This is one character but two UTF-16 units, and a declared length can fall between them.
    const QString pair = QString::fromUtf16(u"\U00020BB7");
    const struct {
        QWidget* box;
        Dataset& dataset;
        QString field;
        int length;
    } boxes[] = {{&name, students, QStringLiteral("name"), 16},
                 {&remark, awards, QStringLiteral("remark"), 200}};
    for (const auto& b : boxes) {
        // For the length 16 the text is 15 characters and the pair, 17 units in all. A cut at 16
        // would keep only the first half of the pair; with that left out, the 15 whole characters
        // remain. For 200 it is 199 in the same way.
        const QString whole(b.length - 1, u'字');
        pasteInto(b.box, whole + pair);
        EXPECT_EQ(b.dataset.value(b.field).toString(), whole) << b.length;
        EXPECT_EQ(boxText(b.box), whole) << b.length;
        EXPECT_EQ(noticeShown(), QString()) << b.length;
    }
}
