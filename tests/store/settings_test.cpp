/*
 * Checks how settings are kept on disk and how the values around them are formed: ini reading and
 * writing, GBK conversion, password digests and paths in the program folder. The ini tests put
 * exact bytes into a temporary directory with writeAll, act through one IniFile object, then
 * compare the returned string or the raw bytes from readAll. Each of them makes its own directory,
 * so nothing carries over between tests. The other tests need no files and compare returned values
 * only.
 */
#include "store/gbk.h"
#include "store/inifile.h"
#include "store/passworddigest.h"
#include "store/programfolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not the
// calling test. Old content is truncated, and f closes on return, so the bytes are on disk before
// the next read.
void writeAll(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFile, AFileAboveTheLimitIsNeitherReadNorRewritten) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("ZLV.ini")));
    // The two lines take 8 + 10 = 18 bytes, so the file is 18 bytes above the limit while its key
    // stands at the very front.
    const QByteArray huge = "[user]\r\ndbpath=x\r\n" + QByteArray(IniFile::kMaxFileBytes, ';');
    writeAll(ini.fileName(), huge);
    EXPECT_TRUE(ini.isTooLarge());
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("dbpath"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("user"), QStringLiteral("dbpath"), QStringLiteral("y")));
    // The refused write must leave the bytes exactly as they were.
    EXPECT_EQ(readAll(ini.fileName()), huge);

    // Cut to exactly kMaxFileBytes, the file is accepted, so the limit is inclusive. The same
    // object has to notice the new size.
    writeAll(ini.fileName(), huge.left(IniFile::kMaxFileBytes));
    EXPECT_FALSE(ini.isTooLarge());
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("dbpath"), {}),
              QStringLiteral("x"));
}

TEST(IniFile, MissingFileSectionOrKeyReadsTheDefault) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("ZLV.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("dbpath"), QStringLiteral("x")),
              QStringLiteral("x"));
    writeAll(ini.fileName(), "[onclose]\r\noption=backup\r\n");
    EXPECT_EQ(
        ini.readString(QStringLiteral("user"), QStringLiteral("system"), QStringLiteral("ZLV")),
        QStringLiteral("ZLV"));
    // The default differs from the stored value, so only a real read can give "backup".
    EXPECT_EQ(
        ini.readString(QStringLiteral("onclose"), QStringLiteral("option"), QStringLiteral("none")),
        QStringLiteral("backup"));
}

TEST(IniFile, WritingCreatesFileAndSectionInGbkAndKeepsOtherLines) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("ZLV.ini")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("user"), QStringLiteral("company"),
                                QStringLiteral("阳光幼儿园")));
    EXPECT_EQ(readAll(ini.fileName()),
              "[user]\r\ncompany=" + toGbk(QStringLiteral("阳光幼儿园")) + "\r\n");

    ASSERT_TRUE(ini.writeString(QStringLiteral("onclose"), QStringLiteral("option"),
                                QStringLiteral("exit")));
    // [user] is no longer the last section here, so the new key has to be inserted before
    // [onclose], not appended to the file.
    ASSERT_TRUE(ini.writeString(QStringLiteral("user"), QStringLiteral("dbpath"),
                                QStringLiteral("data\\")));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("user"), QStringLiteral("company"), QStringLiteral("B")));
    // company is replaced in place and dbpath follows it. The blank line came with the new
    // section, and the trailing backslash is plain text, not a line continuation.
    EXPECT_EQ(readAll(ini.fileName()),
              "[user]\r\ncompany=B\r\ndbpath=data\\\r\n\r\n[onclose]\r\noption=exit\r\n");
}

TEST(IniFile, DamagedLinesAreSkipped) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("ZLV.ini")));
    // The real section comes after a line without "=", an empty key, an unclosed header and stray
    // bytes. Lines end in a bare \n, and the spaces around "=" are not part of key or value.
    writeAll(ini.fileName(), "garbage line\n=novalue\n[user\n\xff\xfe\x81\n[user]\nsystem = Z\n");
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("system"), {}),
              QStringLiteral("Z"));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("user"), QStringLiteral("system"), QStringLiteral("Y")));
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("system"), {}),
              QStringLiteral("Y"));
    // Rewriting keeps the unreadable line in its place but ends it with \r\n.
    EXPECT_TRUE(readAll(ini.fileName()).startsWith("garbage line\r\n"));
}

TEST(Gbk, InvalidBytesAreReplacedAndTheRestIsKept) {
    // 0x81 opens a two-byte GBK character and 0x20 cannot complete one, so the decoder must
    // recover in time to read the last character.
    const QByteArray bytes =
        toGbk(QStringLiteral("中")) + QByteArray("\x81\x20", 2) + toGbk(QStringLiteral("文"));
    const QString text = fromGbk(bytes);
    EXPECT_TRUE(text.startsWith(QStringLiteral("中")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("文")));
}

TEST(passwordDigest, IsUpperCaseMd5OfGbkPasswordWithSuffix) {
    EXPECT_EQ(passwordDigest(QString()), QStringLiteral("B0CA64C748CC35AB8AB99027D49D4A61"));
    EXPECT_EQ(passwordDigest(QStringLiteral("secret")),
              QStringLiteral("EDA9DF91467E048334E78297B62D9163"));
    // ASCII has the same bytes in GBK and UTF-8, so only this Chinese password shows which
    // encoding is digested.
    EXPECT_EQ(passwordDigest(QStringLiteral("管理员")),
              QStringLiteral("C1651D1CC5FDE9148497935D8A00E93D"));
    EXPECT_NE(passwordDigest(QStringLiteral("Secret")), passwordDigest(QStringLiteral("secret")));
}

TEST(ProgramFolder, StoredNamesUseThePlatformSeparator) {
    // The folder is given without a final slash, and path() adds it. The expected results are
    // those of a platform that separates with "/".
    const ProgramFolder folder(QStringLiteral("/opt/zlv"));
    EXPECT_EQ(folder.path(), QStringLiteral("/opt/zlv/"));
    EXPECT_EQ(folder.file(QStringLiteral("text\\jg.txt")), QStringLiteral("/opt/zlv/text/jg.txt"));
    EXPECT_EQ(ProgramFolder::fromArguments(
                  {QStringLiteral("zlv"), QStringLiteral("--home"), QStringLiteral("/tmp/h")})
                  .path(),
              QStringLiteral("/tmp/h/"));
}
