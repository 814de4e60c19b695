#pragma once

#include <QStringList>
#include <optional>

namespace zlv {

class ProgramFolder;

// The phrase list files: text\<name>.txt in the program folder, GBK, one entry per line.
// Entries are kept exactly as typed (blanks included; an empty line is an empty entry); every
// entry is written with CR LF after it; CR LF, a lone CR or a lone LF end a line on reading.
// These two functions are the only readers and writers of the files.
namespace phraselist {
inline const QString nativePlaces = QStringLiteral("jg");
inline const QString addresses = QStringLiteral("dz");
} // namespace phraselist

// The full path of the list file "text\<name>.txt".
QString phraseListFile(const ProgramFolder& folder, const QString& name);

// The file's entries, or nothing when the file cannot be opened. Bytes that are not GBK come out
// as the replacement character; the rest of the file still loads.
std::optional<QStringList> loadPhraseList(const QString& fileName);

// Replaces the file with the entries. The old file stays untouched unless the whole new list
// was written: false when it could not be written, or when the file is read-only.
bool savePhraseList(const QString& fileName, const QStringList& entries);

// The messages of the standard error box for the two failures, with the full path.
QString cannotOpenFileMessage(const QString& fileName);
QString cannotCreateFileMessage(const QString& fileName);

} // namespace zlv
