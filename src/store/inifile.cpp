/*
 * Reads and changes single entries of a GBK settings file. IniFile keeps only the path and reads
 * the file afresh on each call, so a change made by another program is seen by the next one. The
 * bytes go to IniText, which holds them as lines, searches them and edits them in place. A write
 * turns all the lines back into bytes and replaces the whole file.
 */
#include "inifile.h"

#include "gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace zlv {
namespace {

// The file's text (empty for a missing file); nothing for a file above the size limit.
std::optional<IniText> readText(const QString& fileName) {
    QFile file(fileName);
    // A missing file is an empty text rather than a failure, which lets writeString() create it.
    if (!file.open(QIODevice::ReadOnly))
        return IniText({});
    // one byte past the limit tells a too large file even where the size is not known ahead
    const QByteArray bytes = file.read(IniFile::kMaxFileBytes + 1);
    // 1048576 bytes are still accepted; 1048577 are refused.
    if (bytes.size() > IniFile::kMaxFileBytes)
        return std::nullopt;
    return IniText(bytes);
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    // Callers tell "no header" by isNull(), so this must stay a null string.
    return {};
}

// Splits "key=value"; false for lines without '=' or with an empty key.
bool splitEntry(const QString& line, QString* key, QString* value) {
    // Only the first '=' splits: "path=a=b" gives the key "path" and the value "a=b".
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    // Catches a key made of blanks, as in " =x", which passes the position test above.
    return !key->isEmpty();
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName)) {}

bool IniFile::isTooLarge() const {
    return !readText(m_fileName);
}

QString IniFile::tooLargeMessage() const {
    return QStringLiteral("用户您好：设置文件“%1”超过 1 MB，不是本系统的设置文件，程序无法使用它！"
                          "请检查或删除该文件后重新运行。")
        .arg(QFileInfo(m_fileName).absoluteFilePath());
}

// CR LF comes first in the pattern, otherwise each such line end would split twice and add an
// empty line.
IniText::IniText(const QByteArray& bytes)
    : m_lines(fromGbk(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {}

QString IniText::read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    QString current;
    for (const QString& line : m_lines) {
        if (const QString name = sectionOf(line); !name.isNull()) {
            current = name;
            continue;
        }
        QString k, v;
        // Section and key ignore case and the first match wins; "key=" returns an empty value, not
        // the default.
        if (current.compare(section, Qt::CaseInsensitive) == 0 && splitEntry(line, &k, &v) &&
            k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return defaultValue;
}

void IniText::write(const QString& section, const QString& key, const QString& value) {
    QStringList& lines = m_lines;
    // A text ending in a line break splits into an extra empty last line, and bytes() adds a line
    // end again; without this loop each write would make the file grow by a blank line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString entry = key + u'=' + value;
    QString current;
    qsizetype sectionEnd = -1; // index after the last line of the wanted section
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (const QString name = sectionOf(lines[i]); !name.isNull()) {
            current = name;
            // When the section's header occurs twice, a new entry goes to the end of the later
            // block.
            if (current.compare(section, Qt::CaseInsensitive) == 0)
                sectionEnd = i + 1;
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        QString k, v;
        if (splitEntry(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            // Blank lines do not move the end: adding y=2 to "[A]", "x=1", "", "[B]" inserts at
            // index 2, before the blank line that separates the sections.
            sectionEnd = i + 1;
        }
    }
    if (!written) {
        if (sectionEnd < 0) {
            if (!lines.isEmpty())
                lines << QString();
            lines << u'[' + section + u']';
            sectionEnd = lines.size();
        }
        lines.insert(sectionEnd, entry);
    }
}

QByteArray IniText::bytes() const {
    return toGbk(m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const std::optional<IniText> text = readText(m_fileName);
    return text ? text->read(section, key, defaultValue) : defaultValue;
}

QString IniFile::writeFailedMessage() const {
    return QStringLiteral("用户您好：无法写入设置文件“%1”！")
        .arg(QFileInfo(m_fileName).absoluteFilePath());
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!fitsGbk(value))
        return false; // it would be stored as '?'
    std::optional<IniText> text = readText(m_fileName);
    if (!text)
        return false;
    text->write(section, key, value);
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the old settings whole; commit() also reports an earlier write error.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text->bytes());
    return file.commit();
}

} // namespace zlv
