#include "phraselist.h"

#include "store/gbk.h"
#include "store/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zlv {

QString phraseListFile(const ProgramFolder& folder, const QString& name) {
    return folder.file(QStringLiteral("text\\") + name + QStringLiteral(".txt"));
}

std::optional<QStringList> loadPhraseList(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();

    // Lines are split before decoding, so that a broken character never swallows a line end.
    QStringList entries;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        entries << fromGbk(bytes.sliced(start, end - start));
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return entries;
}

bool savePhraseList(const QString& fileName, const QStringList& entries) {
    // Writing through a temporary file would replace a read-only list; refuse as a plain write
    // would.
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isWritable())
        return false;

    QByteArray bytes;
    for (const QString& entry : entries)
        bytes += toGbk(entry) + "\r\n";
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed flush does not stop QSaveFile's commit by itself: it would put a truncated list
    // in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush())
        file.cancelWriting();
    return file.commit();
}

QString cannotOpenFileMessage(const QString& fileName) {
    return QStringLiteral("Cannot open file %1").arg(QFileInfo(fileName).absoluteFilePath());
}

QString cannotCreateFileMessage(const QString& fileName) {
    return QStringLiteral("Cannot create file %1").arg(QFileInfo(fileName).absoluteFilePath());
}

} // namespace zlv
