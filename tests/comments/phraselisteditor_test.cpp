/*
 * Drives the phrase list editor through its own widgets and checks both the entries on screen and
 * the bytes on disk. Each test runs once per Kind, on a different file below a temporary home. The
 * editor reads its file and the administrator flag while it is constructed, so a test prepares
 * both beforehand. Questions are answered from a queue in the fake message service, which also
 * records what was shown, so an answer has to be queued before the click that asks for it.
 */
#include "app/appcontext.h"
#include "comments/phraselist.h"
#include "comments/phraselisteditor.h"
#include "store/datamodule.h"
#include "store/gbk.h"
#include "support/fakeservices.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

using Kind = PhraseListEditor::Kind;

QByteArray gbk(const char* utf8) {
    return toGbk(QString::fromUtf8(utf8));
}

class PhraseListEditorTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // Most tests change the list and need an administrator. The others clear the flag before
        // they construct the editor.
        session.isAdmin = true;
        // The leading space of the second entry shows whether loading and saving leave entries
        // untrimmed.
        home.writeFile(storedName(), gbk("本市\r\n 外地\r\n"));
    }
    QString storedName() const {
        return GetParam() == Kind::NativePlaces ? QStringLiteral("text/jg.txt")
                                                : QStringLiteral("text/dz.txt");
    }
    QString fileName() const { return home.path(storedName()); }
    // Returns a marker for a file that cannot be opened, so that it does not pass for an empty
    // list.
    QByteArray onDisk() const {
        QFile file(fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The order of these members matters: `dm` is built from `home`, and `context` from `dm`,
    // `fakes` and `session`. Destruction runs the other way round, so `context` goes first.
    test::TempHome home{false};
    DataModule dm{home.folder()};
    test::FakeServices fakes;
    // Tests set isAdmin after `context` was built and expect the editor to notice, so `context`
    // has to refer to this object and not to a copy.
    Session session;
    AppContext context{dm, fakes.services(), session};
};

TEST_P(PhraseListEditorTest, ShowsTheListUnderItsCaptions) {
    PhraseListEditor editor(context, GetParam());
    const bool nativePlaces = GetParam() == Kind::NativePlaces;
    EXPECT_EQ(editor.objectName(), nativePlaces ? "TjgForm" : "TdzsetForm");
    EXPECT_EQ(editor.windowTitle(), nativePlaces ? "籍贯信息管理" : "地址信息设置");
    EXPECT_EQ(editor.list()->accessibleName(), nativePlaces ? "籍贯信息设置" : "地址信息设置");
    EXPECT_EQ(editor.entries(), (QStringList{"本市", " 外地"}));
    EXPECT_EQ(editor.input()->accessibleName(), QStringLiteral("输入："));
    EXPECT_EQ(editor.addButton()->text(), QStringLiteral("增加"));
    EXPECT_TRUE(editor.addButton()->isDefault());
    EXPECT_EQ(editor.deleteButton()->text(), QStringLiteral("删除"));
    EXPECT_EQ(editor.exitButton()->text(), QStringLiteral("退出"));
    QStringList labels;
    // Looks through all labels below the editor, so the hint may move within the layout. Its
    // wording must match to the character, including the space inside the sentence.
    for (const QLabel* label : editor.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(
        labels.contains(QStringLiteral("选中列表框中的条目，点删除按忸即可完成对条目 的删除！")));
}

TEST_P(PhraseListEditorTest, AddsTheInputAsTypedAndRewritesTheFile) {
    PhraseListEditor editor(context, GetParam());
    editor.input()->setText(QStringLiteral("  北京 "));
    editor.addButton()->click();
    // The first add cleared the input, so the text has to be set again.
    editor.input()->setText(QStringLiteral("  北京 ")); // the same entry twice is allowed
    editor.addButton()->click();
    EXPECT_EQ(editor.entries(), (QStringList{"本市", " 外地", "  北京 ", "  北京 "}));
    EXPECT_EQ(onDisk(), gbk("本市\r\n 外地\r\n  北京 \r\n  北京 \r\n"));
    EXPECT_TRUE(editor.input()->text().isEmpty());
    // Text with visible characters is added without a question, even when it repeats an entry.
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_P(PhraseListEditorTest, AnEmptyEntryIsAddedOnlyAfterTheQuestion) {
    PhraseListEditor editor(context, GetParam());
    // Two spaces count as empty for the question, yet after a Yes they are stored as typed: the
    // file gains a line of two spaces, not a blank one.
    editor.input()->setText(QStringLiteral("  "));
    fakes.messages.answers.enqueue(QMessageBox::No);
    editor.addButton()->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    // This reference is used only up to the second click, which records another message and may
    // move the elements of `shown`.
    const Message& question = fakes.messages.shown[0];
    // both editors ask about an address
    EXPECT_EQ(question.text, QStringLiteral("用户您好：\r\r您确定要插入空的地址信息吗！？   "));
    EXPECT_EQ(question.caption, QStringLiteral("提示信息"));
    EXPECT_EQ(question.icon, QMessageBox::Information);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(editor.entries().size(), 2);
    // A No leaves the input alone, unlike a successful add, which clears it.
    EXPECT_EQ(editor.input()->text(), QStringLiteral("  "));

    fakes.messages.answers.enqueue(QMessageBox::Yes);
    editor.addButton()->click();
    EXPECT_EQ(editor.entries(), (QStringList{"本市", " 外地", "  "}));
    EXPECT_EQ(onDisk(), gbk("本市\r\n 外地\r\n  \r\n"));
}

TEST_P(PhraseListEditorTest, DeletesTheSelectedEntryAfterTheQuestion) {
    PhraseListEditor editor(context, GetParam());
    // Selects 本市. A No must keep both entries; the Yes further down removes this row and rewrites
    // the file with the other one.
    editor.list()->setCurrentRow(0);
    fakes.messages.answers.enqueue(QMessageBox::No);
    editor.deleteButton()->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("您确定要删除当前记录吗？！"));
    EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(editor.entries().size(), 2);

    fakes.messages.answers.enqueue(QMessageBox::Yes);
    editor.deleteButton()->click();
    EXPECT_EQ(editor.entries(), QStringList{" 外地"});
    EXPECT_EQ(onDisk(), gbk(" 外地\r\n"));

    // with nothing selected nothing is removed
    editor.list()->clearSelection();
    // clearSelection() leaves Qt's current row as it was, so the editor must go by the selection.
    // The queued Yes shows that even a confirmed delete removes nothing; whether the question
    // appears is not checked.
    fakes.messages.answers.enqueue(QMessageBox::Yes);
    editor.deleteButton()->click();
    EXPECT_EQ(editor.entries(), QStringList{" 外地"});
}

TEST_P(PhraseListEditorTest, AnUnreadableFileIsReportedAndTheWindowStillOpens) {
    // The file has to go before the editor is constructed, since that is when it is loaded and the
    // failure reported.
    QFile::remove(fileName());
    session.isAdmin = false;
    PhraseListEditor editor(context, GetParam());
    // Comparing the whole list of texts also shows that no second message follows.
    EXPECT_EQ(fakes.messages.texts(), QStringList{"Cannot open file " + fileName()});
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(editor.entries().isEmpty());
    EXPECT_FALSE(editor.addButton()->isEnabled());
}

TEST_P(PhraseListEditorTest, BytesThatAreNotGbkAreShownWithAWarningAndKeptOnSaving) {
    // The bytes 0xFF 0xFE are not GBK text. They load as one entry with replacement characters,
    // which could not be turned back into the same bytes by encoding alone.
    home.writeFile(storedName(), gbk("本市\r\n") + "\xff\xfe\r\n");
    PhraseListEditor editor(context, GetParam());
    ASSERT_EQ(editor.entries().size(), 2);
    EXPECT_TRUE(editor.entries()[1].contains(QChar::ReplacementCharacter));
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text, undecodableLinesMessage(fileName()));
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning);

    // Adding an entry rewrites the whole file, so this shows that the untouched line goes back
    // with its original bytes.
    editor.input()->setText(QStringLiteral("上海"));
    editor.addButton()->click();
    EXPECT_EQ(onDisk(), gbk("本市\r\n") + "\xff\xfe\r\n" + gbk("上海\r\n"));
}

TEST_P(PhraseListEditorTest, AFailedSaveKeepsTheEntryOnScreenAndTheInput) {
    PhraseListEditor editor(context, GetParam());
    // Removed only after loading, so the list is on screen and just the save fails.
    ASSERT_TRUE(QDir(home.path(QStringLiteral("text"))).removeRecursively());
    editor.input()->setText(QStringLiteral("上海"));
    editor.addButton()->click();
    EXPECT_EQ(fakes.messages.texts(), QStringList{"Cannot create file " + fileName()});
    EXPECT_EQ(editor.entries(), (QStringList{"本市", " 外地", "上海"}));
    // The new entry is on screen but not on disk. Keeping the input, which a successful add
    // clears, leaves the text at hand.
    EXPECT_EQ(editor.input()->text(), QStringLiteral("上海"));
    EXPECT_TRUE(editor.isEnabled());
}

TEST_P(PhraseListEditorTest, ANonAdministratorSeesTheListButCannotChangeIt) {
    session.isAdmin = false;
    PhraseListEditor editor(context, GetParam());
    EXPECT_EQ(editor.entries().size(), 2);
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_FALSE(editor.deleteButton()->isEnabled());
    editor.input()->setText(QStringLiteral("上海"));
    // click() does nothing on a disabled button, so neither the file changes nor a question
    // appears.
    editor.addButton()->click();
    editor.list()->setCurrentRow(0);
    editor.deleteButton()->click();
    EXPECT_EQ(onDisk(), gbk("本市\r\n 外地\r\n"));
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_P(PhraseListEditorTest, OpensModallyThroughTheModalRunner) {
    // The fake modal runner returns at once with Rejected and records one title, so no window
    // waits for a user.
    EXPECT_EQ(execPhraseListEditor(context, GetParam(), nullptr), QDialog::Rejected);
    EXPECT_EQ(fakes.modals.titles.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothEditors, PhraseListEditorTest,
                         ::testing::Values(Kind::NativePlaces, Kind::Addresses),
                         [](const auto& info) {
                             // Becomes the end of the test name, as in ".../jg". GoogleTest
                             // requires these suffixes to be unique and to hold only ASCII
                             // letters, digits and underscores.
                             return info.param == Kind::NativePlaces ? "jg" : "dz";
                         });

} // namespace
