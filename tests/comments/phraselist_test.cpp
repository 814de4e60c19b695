/*
 * Checks phrase lists against real files in a temporary folder. Expected bytes are built with
 * toGbk(), so text is checked after decoding and line ends are checked byte for byte. The saving
 * tests compare the file with its old content after a refused write, and two of them also list the
 * folder to show that no second file stays behind. The last test drives the combo box, which loads
 * its list file again at each drop-down.
 */
#include "comments/phraselist.h"
#include "comments/phraselistcombobox.h"
#include "store/gbk.h"
#include "support/fakeservices.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace zlv;

namespace {

QByteArray gbk(const char* utf8) {
    return toGbk(QString::fromUtf8(utf8));
}

// The marker text keeps a file that is gone apart from an empty one, which reads as no bytes.
QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE needs a function returning void. A failed open leaves only this helper, and the
// calling test runs on, marked as failed. The bytes are flushed when `file` is destroyed on
// return.
void writeAll(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PhraseListTest : public ::testing::Test {
protected:
    // Must be declared before `file`, whose initializer calls it. Its destructor removes the
    // folder with all its content.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("jg.txt"));
};

TEST_F(PhraseListTest, ReadsEveryKindOfLineEndAndKeepsEntriesAsTyped) {
    // 0x81 opens a two-byte GBK character, but neither CR nor a space can complete it. The decoder
    // must replace that one byte and still see the CR as a line end and the space as text. The
    // second LF after 上海 gives an empty entry, and 广州 counts although no line end follows it.
    writeAll(file, gbk("本市\r\n  外地 \r\n\r\n北京\r上海\n\n") + "a\x81\r\n" + "\x81 b\r\n" +
                       gbk("广州"));
    const auto entries = loadPhraseList(file);
    ASSERT_TRUE(entries);
    const QString broken(QChar::ReplacementCharacter);
    EXPECT_EQ(*entries, (QStringList{"本市", "  外地 ", "", "北京", "上海", "", "a" + broken,
                                     broken + " b", "广州"}));
}

TEST_F(PhraseListTest, WritesGbkWithCrLfAfterEveryEntry) {
    ASSERT_TRUE(savePhraseList(file, {"本市", "  外地 ", "", "x"}));
    EXPECT_EQ(readAll(file), gbk("本市\r\n  外地 \r\n\r\nx\r\n")); // no byte-order mark

    // a list written elsewhere with LF line ends comes back with CR LF
    writeAll(file, gbk("甲\n乙\n\n丙"));
    // The last entry had no line end and gains one here. Reading back still gives four entries,
    // since a final CR LF closes the last entry and does not open a fifth.
    ASSERT_TRUE(savePhraseList(file, *loadPhraseList(file)));
    EXPECT_EQ(readAll(file), gbk("甲\r\n乙\r\n\r\n丙\r\n"));
    EXPECT_EQ(*loadPhraseList(file), (QStringList{"甲", "乙", "", "丙"}));
}

TEST_F(PhraseListTest, AnEmptyFileIsAnEmptyListAMissingOneNoListAndAnEmptyListSavesEmpty) {
    writeAll(file, {});
    // An optional without a value is unequal to any list, so this checks both that a list came
    // back and that it is empty.
    EXPECT_EQ(loadPhraseList(file), QStringList{});
    EXPECT_FALSE(loadPhraseList(dir.filePath(QStringLiteral("none.txt"))));

    ASSERT_TRUE(savePhraseList(file, {}));
    EXPECT_EQ(readAll(file), QByteArray());
}

TEST_F(PhraseListTest, SavingReplacesTheWholeFile) {
    writeAll(file, gbk("一个很长的旧条目\r\n另一个旧条目\r\n"));
    ASSERT_TRUE(savePhraseList(file, {"新"}));
    EXPECT_EQ(readAll(file), gbk("新\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"jg.txt"});
}

TEST_F(PhraseListTest, AFailedWriteLeavesTheOldListWhole) {
    const QByteArray old = gbk("本市\r\n外地\r\n");
    writeAll(file, old);

    // the disk fills up half-way through the new list
    const QStringList longList(2000, QStringLiteral("一个新的条目"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit goes down, so an ordinary user may raise it again afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
    // savePhraseList() can return. The signal must be ignored before the limit is set and restored
    // after the limit is lifted.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = savePhraseList(file, longList);
    // The limit holds for the whole process, so it is lifted before anything else is checked or
    // written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"jg.txt"});
}

TEST_F(PhraseListTest, AMissingFolderCannotBeWritten) {
    // The folder "text" does not exist, and saving must report failure instead of creating it.
    const QString inMissing = dir.filePath(QStringLiteral("text/jg.txt"));
    EXPECT_FALSE(savePhraseList(inMissing, {"x"}));
    EXPECT_FALSE(QFile::exists(inMissing));
}

TEST_F(PhraseListTest, AReadOnlyFolderOrFileKeepsTheOldList) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    const QByteArray old = gbk("本市\r\n");
    writeAll(file, old);

    // The folder is still writable here, so on POSIX a rename over the file would succeed. The
    // refusal has to come from the file's own permission bits.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_FALSE(savePhraseList(file, {"新"}));
    EXPECT_EQ(readAll(file), old);
    // Gives the write bit back, so that the second half tests the folder's rights alone.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const auto folderRights = QFile::permissions(dir.path());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(savePhraseList(file, {"新"}));
    // The rights must return before the test ends, or the temporary folder could not be emptied.
    QFile::setPermissions(dir.path(), folderRights);
    EXPECT_EQ(readAll(file), old);
}

TEST_F(PhraseListTest, LinesThatAreNotGbkKeepTheirBytesUntilChanged) {
    const QByteArray brokenA = "a\x81", brokenB = "\xff" + gbk("路");
    writeAll(file, gbk("本市\r\n") + brokenA + "\r\n" + brokenB + "\n" + brokenA + "\r\n");
    const std::optional<PhraseList> list = PhraseList::load(file);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->hasUndecodableLines());
    const QStringList shown = list->entries();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[1].contains(QChar::ReplacementCharacter));

    // kept lines keep their bytes, each broken line used once; new and changed lines are GBK
    QStringList edited = shown;
    // Entries are now 外地, A, A, then B with 甲 added, then A once more. The file held the bytes of
    // A twice, so the first two take them back and the third is encoded from its shown text,
    // replacement character included.
    edited.removeAt(2);
    edited[0] = QStringLiteral("外地");
    edited << shown[2] + QStringLiteral("甲") << shown[1];
    ASSERT_TRUE(list->save(file, edited));
    EXPECT_EQ(readAll(file), gbk("外地\r\n") + brokenA + "\r\n" + brokenA + "\r\n" +
                                 toGbk(shown[2] + QStringLiteral("甲")) + "\r\n" + toGbk(shown[1]) +
                                 "\r\n");

    EXPECT_FALSE(PhraseList::parse(gbk("本市\r\n外地")).hasUndecodableLines());
}

TEST_F(PhraseListTest, AFileFarLargerThanAnyListIsRefusedWithAMessage) {
    // The limit is inclusive: one byte more is refused, and exactly kMaxFileBytes, tested below,
    // still loads as one long entry.
    writeAll(file, QByteArray(phraselist::kMaxFileBytes + 1, 'x'));
    QString problem;
    EXPECT_FALSE(loadPhraseList(file, &problem));
    EXPECT_EQ(
        problem,
        QStringLiteral("用户您好：文件“%1”超过 10 MB，不是有效的列表文件，无法打开！").arg(file));

    writeAll(file, QByteArray(phraselist::kMaxFileBytes, 'x'));
    EXPECT_EQ(loadPhraseList(file, &problem),
              QStringList{QString(phraselist::kMaxFileBytes, u'x')});
}

TEST_F(PhraseListTest, FailureMessagesNameTheFullPath) {
    EXPECT_EQ(cannotOpenFileMessage(file), QStringLiteral("Cannot open file ") + file);
    EXPECT_EQ(cannotCreateFileMessage(file), QStringLiteral("Cannot create file ") + file);
}

TEST(PhraseListComboBoxTest, ReloadsOnEveryDropDownAndKeepsTheText) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dz.txt"));
    writeAll(file, gbk("  人民路\r\n\r\n"));
    test::FakeMessageService messages;
    PhraseListComboBox box;
    box.setListFile(file);
    box.setErrorReporting(&messages);
    // Half-typed text that is not in the list; refilling the items must not replace it.
    box.setEditText(QStringLiteral("正在输入"));

    const auto items = [&box] {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    };
    box.showPopup();
    box.hidePopup();
    EXPECT_EQ(items(), (QStringList{"  人民路", ""}));
    EXPECT_EQ(box.currentText(), QStringLiteral("正在输入"));

    // an entry added by an editor is offered the next time
    writeAll(file, gbk("  人民路\r\n\r\n解放路\r\n"));
    box.showPopup();
    box.hidePopup();
    EXPECT_EQ(items(), (QStringList{"  人民路", "", "解放路"}));

    // a file that cannot be read leaves the entries; the failure is reported when asked for
    QFile::remove(file);
    box.showPopup();
    box.hidePopup();
    EXPECT_EQ(items(), (QStringList{"  人民路", "", "解放路"}));
    EXPECT_EQ(messages.texts(), QStringList{cannotOpenFileMessage(file)});
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);

    // Without a message service the same failed load is silent, so the count below stays at one.
    box.setErrorReporting(nullptr);
    box.showPopup();
    box.hidePopup();
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
