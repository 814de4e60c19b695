#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <optional>

namespace zlv {

class ProgramFolder;

// The phrase list files: text\<name>.txt in the program folder, GBK, one entry per line.
// Entries are kept exactly as typed (blanks included; an empty line is an empty entry); every
// entry is written with CR LF after it; CR LF, a lone CR or a lone LF end a line on reading.
// PhraseList and the functions below are the only readers and writers of the files.
namespace phraselist {
inline const QString nativePlaces = QStringLiteral("jg");
inline const QString addresses = QStringLiteral("dz");
// Real lists hold a few thousand short lines; a larger file is refused rather than loaded.
inline constexpr qint64 kMaxFileBytes = 10 * 1024 * 1024;
} // namespace phraselist

// A list as read from its file. Lines that are not valid GBK show replacement characters; their
// own bytes are kept, so that saving writes an entry nobody changed exactly as it was read
// instead of turning the unknown bytes into "?".
class PhraseList {
public:
    // The file's entries; nothing when it cannot be opened or is too large (errorMessage then
    // holds the message to show).
    static std::optional<PhraseList> load(const QString& fileName, QString* errorMessage = nullptr);
    static PhraseList parse(const QByteArray& bytes);

    const QStringList& entries() const { return m_entries; }
    bool hasUndecodableLines() const { return !m_originalBytes.isEmpty(); }

    // The file's bytes for these entries: an entry equal to a loaded line that was not valid
    // GBK gets that line's own bytes, each such line used once.
    QByteArray encode(const QStringList& entries) const;
    // Replaces the file with the entries. The old file stays untouched unless the whole new list
    // was written: false when it could not be written, or when the file is read-only.
    bool save(const QString& fileName, const QStringList& entries) const;

private:
    QStringList m_entries;
    QHash<QString, QList<QByteArray>> m_originalBytes; // by the entry shown for them
};

// The full path of the list file "text\<name>.txt".
QString phraseListFile(const ProgramFolder& folder, const QString& name);

// The entries of PhraseList::load, for windows that only offer them as choices.
std::optional<QStringList> loadPhraseList(const QString& fileName, QString* errorMessage = nullptr);

// PhraseList::save for a list whose original bytes do not matter (a new or fully valid list).
bool savePhraseList(const QString& fileName, const QStringList& entries);

// The messages of the standard error box for the two failures, with the full path.
QString cannotOpenFileMessage(const QString& fileName);
QString cannotCreateFileMessage(const QString& fileName);
// The warning shown where a list with lines that are not valid GBK can be edited.
QString undecodableLinesMessage(const QString& fileName);

} // namespace zlv
