/*
 * Checks how a user's folder is laid out from an installed one, and which of the two folders the
 * program then runs in. Each test builds its own temporary directory trees on the real file
 * system, calls layOutUserFolder or ProgramFolder::forExecutableIn, and looks at the paths and
 * files that result.
 */
#include "store/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zlv;

namespace {

// Makes the parent folders first, because opening a QFile does not create them. A failed
// ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty bytes, so a missing copy shows up as a content
// mismatch.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ProgramFolder, AUserFolderIsLaidOutFromTheInstalledOneAndKeepsTheUsersFiles) {
    QTemporaryDir installed;
    QTemporaryDir user;
    const QDir from(installed.path());
    const QDir to(user.path());
    writeFile(from.filePath(QStringLiteral("text/jg.txt")), "installed list");
    writeFile(from.filePath(QStringLiteral("text/xw.txt")), "installed list");
    writeFile(from.filePath(QStringLiteral("htm/zv.htm")), "<html/>");
    writeFile(from.filePath(QStringLiteral("htm/img/logo.png")), "png");
    writeFile(to.filePath(QStringLiteral("text/jg.txt")), "the user's own list");
    // The source is made read-only so that the WriteOwner check below proves the copy does not
    // simply inherit its permissions.
    QFile::setPermissions(from.filePath(QStringLiteral("text/xw.txt")), QFile::ReadOwner);

    ASSERT_TRUE(layOutUserFolder(installed.path(), user.path()));
    EXPECT_EQ(readFile(to.filePath(QStringLiteral("text/jg.txt"))), "the user's own list");
    EXPECT_EQ(readFile(to.filePath(QStringLiteral("text/xw.txt"))), "installed list");
    EXPECT_TRUE(QFileInfo(to.filePath(QStringLiteral("text/xw.txt"))).permissions() &
                QFile::WriteOwner)
        << "the user may edit the copied phrase lists";
    EXPECT_EQ(readFile(to.filePath(QStringLiteral("htm/img/logo.png"))), "png");
    EXPECT_TRUE(QFileInfo(to.filePath(QStringLiteral("data"))).isDir());
    EXPECT_TRUE(QFileInfo(to.filePath(QStringLiteral("bak"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(to.filePath(QStringLiteral("zlv"))));
    EXPECT_TRUE(layOutUserFolder(installed.path(), user.path())) << "a second start is fine";
}

TEST(ProgramFolder, AnInstalledProgramRunsInTheUserFolderUnlessItsOwnIsWritable) {
    QTemporaryDir installed;
    QTemporaryDir user;
    writeFile(QDir(installed.path()).filePath(QStringLiteral("htm/zv.htm")), "<html/>");
    // The installed folder is writable here, so it wins over the user folder.
    EXPECT_EQ(ProgramFolder::forExecutableIn(installed.path(), user.path()).path(),
              ProgramFolder(installed.path()).path());
    // a folder nobody can write to: one that is not there (root may write everywhere else)
    const QString gone = QDir(installed.path()).filePath(QStringLiteral("gone"));
    EXPECT_EQ(ProgramFolder::forExecutableIn(gone, user.path()).path(),
              ProgramFolder(user.path()).path());
    EXPECT_TRUE(QFileInfo(QDir(user.path()).filePath(QStringLiteral("data"))).isDir());
    // Root may write whatever the mode bits say, so the read-only folder below would still count
    // as writable.
    if (geteuid() == 0)
        return;
    QFile::setPermissions(installed.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString home = QDir(user.path()).filePath(QStringLiteral("zlv"));
    EXPECT_EQ(ProgramFolder::forExecutableIn(installed.path(), home).path(),
              ProgramFolder(home).path());
    EXPECT_TRUE(QFileInfo::exists(QDir(home).filePath(QStringLiteral("htm/zv.htm"))));
    // Gives write permission back so that QTemporaryDir can remove the folder's contents.
    QFile::setPermissions(installed.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
