/*
 * Turns the ways of naming a database into a DatabaseTarget or ServerSettings, and writes server
 * settings back as text. A command-line argument goes through targetFromArgument and, if it holds
 * '=', on to parseConnectionString, which lets keywordPairs split the text before it judges the
 * keywords. The settings file takes its own path through serverFromSettings and
 * writeServerSettings. The functions share no state beyond two constant texts, and input they
 * cannot use comes back as nothing rather than as a message.
 */
#include "databasetarget.h"

#include "inifile.h"
#include "sqldialect.h"

namespace zlv {
namespace {

const QString kSection = QStringLiteral("database");
const QString kPostgreSql = QStringLiteral("postgresql");

// Splits "key=value key='quoted value'" into pairs; nothing for a malformed text.
std::optional<QList<std::pair<QString, QString>>> keywordPairs(const QString& text) {
    QList<std::pair<QString, QString>> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    for (skipBlanks(); i < n; skipBlanks()) {
        // The key is whatever stands before the next '=', so a stray word joins it: "host db=x"
        // gives the key "host db", which is refused for its blank.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return std::nullopt;
        const QString key = text.mid(i, eq - i).trimmed();
        if (key.isEmpty() || key.contains(u' '))
            return std::nullopt;
        // Blanks after '=' are passed over, so "port= 5433" works. An empty value must therefore
        // be written as '', or the next word would be taken for it.
        i = eq + 1;
        skipBlanks();
        QString value;
        if (i < n && text.at(i) == u'\'') {
            // The loop has no end condition of its own: it leaves at the closing quote, and a text
            // that ends before that quote is refused.
            for (++i;; ++i) {
                if (i >= n)
                    return std::nullopt;
                const QChar c = text.at(i);
                if (c == u'\\' && i + 1 < n) {
                    // The character after a backslash is taken as it is, so 'a\'b' reads as a'b
                    // and the inner quote does not end the value.
                    value += text.at(++i);
                } else if (c == u'\'') {
                    ++i;
                    break;
                } else {
                    value += c;
                }
            }
        } else {
            while (i < n && !text.at(i).isSpace())
                value += text.at(i++);
        }
        pairs.append({key, value});
    }
    return pairs;
}

QString quotedValue(const QString& value) {
    if (!value.isEmpty() && !value.contains(u' ') && !value.contains(u'\'') &&
        !value.contains(u'\\'))
        return value;
    // Backslashes are doubled before the quotes are escaped. The other way round, the backslash
    // put before a quote would be doubled too, and the quote would end the value early.
    return u'\'' +
           QString(value)
               .replace(u'\\', QStringLiteral("\\\\"))
               .replace(u'\'', QStringLiteral("\\'")) +
           u'\'';
}

} // namespace

const SqlDialect& DatabaseTarget::dialect() const {
    return SqlDialect::of(engine);
}

QString DatabaseTarget::describe() const {
    if (!isServer())
        return fileName;
    const QString user = server.user.isEmpty() ? QString() : server.user + u'@';
    return QStringLiteral("%1%2:%3/%4").arg(user, server.host).arg(server.port).arg(server.name);
}

std::optional<ServerSettings> parseConnectionString(const QString& text) {
    const auto pairs = keywordPairs(text);
    if (!pairs)
        return std::nullopt;
    ServerSettings server;
    // A keyword given twice keeps its last value. Keys are compared exactly, so "Host" counts as
    // unknown and refuses the whole text.
    for (const auto& [key, value] : *pairs) {
        if (key == u"host") {
            server.host = value;
        } else if (key == u"port") {
            bool ok = false;
            server.port = value.toInt(&ok);
            // Ports 0, 65536 and "abc" are refused; a text without a port keeps 5432.
            if (!ok || server.port <= 0 || server.port > 65535)
                return std::nullopt;
        } else if (key == u"dbname") {
            server.name = value;
        } else if (key == u"user") {
            server.user = value;
        } else {
            return std::nullopt;
        }
    }
    if (server.name.isEmpty())
        return std::nullopt;
    return server;
}

QString connectionString(const ServerSettings& server) {
    QStringList parts;
    if (!server.host.isEmpty())
        parts << QStringLiteral("host=") + quotedValue(server.host);
    parts << QStringLiteral("port=%1").arg(server.port);
    parts << QStringLiteral("dbname=") + quotedValue(server.name);
    if (!server.user.isEmpty())
        parts << QStringLiteral("user=") + quotedValue(server.user);
    return parts.join(u' ');
}

std::optional<DatabaseTarget> targetFromArgument(const QString& argument) {
    if (!argument.contains(u'='))
        return DatabaseTarget::file(argument);
    const std::optional<ServerSettings> server = parseConnectionString(argument);
    if (!server)
        return std::nullopt;
    return DatabaseTarget::onServer(*server);
}

std::optional<ServerSettings> serverFromSettings(const IniFile& settings) {
    if (settings.readString(kSection, QStringLiteral("engine"), {}).trimmed().toLower() !=
        kPostgreSql)
        return std::nullopt;
    ServerSettings server;
    server.host = settings.readString(kSection, QStringLiteral("host"), {}).trimmed();
    bool ok = false;
    const int port = settings.readString(kSection, QStringLiteral("port"), {}).toInt(&ok);
    // Unlike in a connection string, an unusable port here is passed over and the default 5432
    // stays.
    if (ok && port > 0 && port <= 65535)
        server.port = port;
    server.name = settings.readString(kSection, QStringLiteral("name"), {}).trimmed();
    server.user = settings.readString(kSection, QStringLiteral("user"), {}).trimmed();
    return server;
}

bool writeServerSettings(IniFile& settings, const std::optional<ServerSettings>& server) {
    if (!server) // back to the file; the server's details stay for another time
        return settings.writeString(kSection, QStringLiteral("engine"), QStringLiteral("sqlite"));
    // The first write that fails stops the rest, and the keys written before it are not put back.
    return settings.writeString(kSection, QStringLiteral("engine"), kPostgreSql) &&
           settings.writeString(kSection, QStringLiteral("host"), server->host) &&
           settings.writeString(kSection, QStringLiteral("port"), QString::number(server->port)) &&
           settings.writeString(kSection, QStringLiteral("name"), server->name) &&
           settings.writeString(kSection, QStringLiteral("user"), server->user);
}

} // namespace zlv
