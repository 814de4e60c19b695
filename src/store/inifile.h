#pragma once

#include <QByteArray>
#include <QStringList>

namespace zlv {

// The text of a settings file: GBK bytes, lines ended by CR LF, a lone CR or a lone LF.
// Lines that are neither a section header nor "key=value" are skipped and kept as they are.
class IniText {
public:
    explicit IniText(const QByteArray& bytes);

    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // Replaces the key's first entry in the section, or adds it at the section's end (and the
    // section at the end of the text).
    void write(const QString& section, const QString& key, const QString& value);
    // The text as it is written: GBK, every line ended by CR LF.
    QByteArray bytes() const;

private:
    QStringList m_lines;
};

// The settings file: INI text in GBK, read and written key by key.
// A missing file, section or key reads as the caller's default; lines that are neither a
// section header nor "key=value" are skipped and kept as they are when the file is rewritten.
// A file larger than any real settings file is neither read nor rewritten.
class IniFile {
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    explicit IniFile(QString fileName);

    // True when the file exists and is larger than kMaxFileBytes: every key then reads as its
    // default and writeString() fails, leaving the file as it is.
    [[nodiscard]] bool isTooLarge() const;
    // The message that refuses such a file, with its full path.
    QString tooLargeMessage() const;
    // The message that tells a failed write, with its full path.
    QString writeFailedMessage() const;
    QString fileName() const { return m_fileName; }
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Creates the file and the section when needed. Returns false when the file cannot be written
    // or the value has characters GBK cannot hold.
    [[nodiscard]] bool writeString(const QString& section, const QString& key,
                                   const QString& value);

private:
    QString m_fileName;
};

} // namespace zlv
