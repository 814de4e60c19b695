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

PhraseList PhraseList::parse(const QByteArray& bytes) {
    // Lines are split before decoding, so that a broken character never swallows a line end.
    PhraseList list;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.sliced(start, end - start);
        const QString entry = fromGbk(line);
        if (toGbk(entry) != line)
            list.m_originalBytes[entry] << line;
        list.m_entries << entry;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return list;
}

std::optional<PhraseList> PhraseList::load(const QString& fileName, QString* errorMessage) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorMessage)
            *errorMessage = cannotOpenFileMessage(fileName);
        return std::nullopt;
    }
    // read one byte past the limit: a device or a growing file reports no useful size
    const QByteArray bytes = file.read(phraselist::kMaxFileBytes + 1);
    if (bytes.size() > phraselist::kMaxFileBytes) {
        if (errorMessage)
            *errorMessage = QStringLiteral("用户您好：文件“%1”超过 10 MB，不是有效的列表文件，"
                                           "无法打开！")
                                .arg(QFileInfo(fileName).absoluteFilePath());
        return std::nullopt;
    }
    return parse(bytes);
}

QByteArray PhraseList::encode(const QStringList& entries) const {
    QHash<QString, qsizetype> used; // original lines already given out, per entry text
    QByteArray bytes;
    for (const QString& entry : entries) {
        const auto original = m_originalBytes.constFind(entry);
        qsizetype& next = used[entry];
        if (original != m_originalBytes.cend() && next < original->size())
            bytes += original->at(next++);
        else
            bytes += toGbk(entry);
        bytes += "\r\n";
    }
    return bytes;
}

bool PhraseList::save(const QString& fileName, const QStringList& entries) const {
    // Writing through a temporary file would replace a read-only list; refuse as a plain write
    // would.
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isWritable())
        return false;

    const QByteArray bytes = encode(entries);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed flush does not stop QSaveFile's commit by itself: it would put a truncated list
    // in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush())
        file.cancelWriting();
    return file.commit();
}

std::optional<QStringList> loadPhraseList(const QString& fileName, QString* errorMessage) {
    if (auto list = PhraseList::load(fileName, errorMessage))
        return list->entries();
    return std::nullopt;
}

bool savePhraseList(const QString& fileName, const QStringList& entries) {
    return PhraseList().save(fileName, entries);
}

QString cannotOpenFileMessage(const QString& fileName) {
    return QStringLiteral("Cannot open file %1").arg(QFileInfo(fileName).absoluteFilePath());
}

QString cannotCreateFileMessage(const QString& fileName) {
    return QStringLiteral("Cannot create file %1").arg(QFileInfo(fileName).absoluteFilePath());
}

QString undecodableLinesMessage(const QString& fileName) {
    return QStringLiteral("用户您好：文件“%1”中有无法识别的字符，已显示为“%2”。"
                          "未修改的条目保存时保持原样。")
        .arg(QFileInfo(fileName).absoluteFilePath(), QString(QChar::ReplacementCharacter));
}

} // namespace zlv
