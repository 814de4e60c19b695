#include "inifile.h"

#include "gbk.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace zlv {
namespace {

QStringList readLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromGbk(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return {};
}

// Splits "key=value"; false for lines without '=' or with an empty key.
bool splitEntry(const QString& line, QString* key, QString* value) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName)) {}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    QString current;
    for (const QString& line : readLines(m_fileName)) {
        if (const QString name = sectionOf(line); !name.isNull()) {
            current = name;
            continue;
        }
        QString k, v;
        if (current.compare(section, Qt::CaseInsensitive) == 0 && splitEntry(line, &k, &v) &&
            k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return defaultValue;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QStringList lines = readLines(m_fileName);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString entry = key + u'=' + value;
    QString current;
    qsizetype sectionEnd = -1; // index after the last line of the wanted section
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (const QString name = sectionOf(lines[i]); !name.isNull()) {
            current = name;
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

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return file.commit();
}

} // namespace zlv
