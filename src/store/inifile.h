#pragma once

#include <QString>

namespace zlv {

// The settings file: INI text in GBK, read and written key by key.
// A missing file, section or key reads as the caller's default; lines that are neither a
// section header nor "key=value" are skipped and kept as they are when the file is rewritten.
class IniFile {
public:
    explicit IniFile(QString fileName);

    QString fileName() const { return m_fileName; }
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Creates the file and the section when needed. Returns false when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);

private:
    QString m_fileName;
};

} // namespace zlv
