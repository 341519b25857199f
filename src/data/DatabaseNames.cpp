#include "data/DatabaseNames.h"

#include "common/Errors.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace Gobelinox::Data {

namespace {

// The folder's own separator style decides how the show's sub-folder is joined: the server may be a Windows
// machine ("D:\Data\") while this program runs elsewhere, or the other way round.
QChar separatorOf(const QString& folder)
{
#ifdef Q_OS_WIN
    const QChar fallback = QLatin1Char('\\');
#else
    const QChar fallback = QLatin1Char('/');
#endif
    if (folder.contains(QLatin1Char('\\')))
        return QLatin1Char('\\');
    if (folder.contains(QLatin1Char('/')))
        return QLatin1Char('/');
    return fallback;
}

// A folder typed without its closing separator would glue the file name to the folder name.
QString withSeparator(const QString& folder, QChar separator)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + separator;
}

bool hasBlankOrControl(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; });
}

// The server part in the client's syntax: "host" or "host/port" before ":path". A typed "host:port" would be
// read as host plus path, so it is rewritten; an IPv6 address needs the inet:// form. A server text the client
// would read as another server (or as a local file) is refused.
QString serverPrefix(const QString& rawServer, bool* useInet)
{
    const QString server = rawServer.trimmed();
    if (server.isEmpty()) {
        throw Gobelinox::Error(QStringLiteral("Der er ikke angivet nogen server.\r\nSkriv serverens navn ud for "
                                              "\"Server :\", eller vælg forbindelsesmetoden \"Lokal\"."));
    }
    static const QRegularExpression hostPort(QStringLiteral("^([^:/\\[\\]]+):(\\d+)$"));
    // An IPv6 address, bare or in brackets with an optional port; the client finds the host's end by the bracket.
    static const QRegularExpression ipv6(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+(%[0-9A-Za-z]+)?\\](:\\d+)?|[0-9A-Fa-f:.]+(%[0-9A-Za-z]+)?)$"));
    const QRegularExpressionMatch match = hostPort.match(server);
    const int colons = int(server.count(QLatin1Char(':')));
    const bool bracketed = server.startsWith(QLatin1Char('['));
    // One colon that is no "host:port" would end the host there and start the path.
    if (hasBlankOrControl(server) || (colons == 1 && !match.hasMatch() && !bracketed) ||
        ((colons > 1 || bracketed) && !ipv6.match(server).hasMatch())) {
        throw Gobelinox::Error(QStringLiteral("Servernavnet \"%1\" kan ikke bruges.\r\nSkriv serverens navn eller "
                                              "adresse, eventuelt med port: \"server\", \"server/3050\" eller "
                                              "\"server:3050\".")
                                   .arg(server));
    }
    *useInet = false;
    if (match.hasMatch())
        return match.captured(1) + QLatin1Char('/') + match.captured(2) + QLatin1Char(':');
    if (colons > 1 || bracketed) {
        *useInet = true;
        QString host = server;
        if (!host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        // inet://host/path: an absolute Unix path keeps its own leading slash after the one that ends the host.
        return QStringLiteral("inet://") + host + QLatin1Char('/');
    }
    return server + QLatin1Char(':');
}

// The client reads a colon in a file name as the end of a server name ("host:path"), so a local name may hold
// one only as a Windows drive letter's.
void checkLocalName(const QString& name)
{
    qsizetype colon = name.indexOf(QLatin1Char(':'));
#ifdef Q_OS_WIN
    if (colon == 1 && name.at(0).isLetter())
        colon = name.indexOf(QLatin1Char(':'), 2);
#endif
    if (colon >= 0) {
        throw Gobelinox::Error(QStringLiteral("Databasen \"%1\" kan ikke åbnes, fordi mappen eller navnet indeholder "
                                              "et kolon (\":\"), som databaseklienten ville læse som et servernavn."
                                              "\r\nFlyt databasen til en mappe, hvis navn ikke indeholder kolon.")
                                   .arg(QDir::toNativeSeparators(name)));
    }
}

} // namespace

DatabaseNames BuildDatabaseNames(const ConnectionChoice& choice, const QString& showName)
{
    DatabaseNames names;
    if (choice.connectionMethod != QLatin1String("Server")) {
        const QChar sep = separatorOf(choice.dataFolder);
        const QString folder = withSeparator(choice.dataFolder, sep);
        names.standard = folder + QStringLiteral("STANDARD.GDB");
        names.show = folder + showName + sep + QStringLiteral("SKUE.GDB");
        names.member = folder + QStringLiteral("MEDLEM.FDB");
        checkLocalName(names.show);
        return names;
    }

    if (choice.protocol == QLatin1String("NamedPipe")) {
#ifdef Q_OS_WIN
        const QString base = QStringLiteral("\\\\") + choice.server + QLatin1Char('\\') +
                             withSeparator(choice.databasePath1, QLatin1Char('\\'));
        names.standard = base + QStringLiteral("STANDARD.GDB");
        names.show = base + showName + QStringLiteral("\\SKUE.GDB");
        names.member = base + QStringLiteral("MEDLEM.FDB");
        return names;
#else
        throw Gobelinox::Error(QStringLiteral("Protokollen \"NamedPipe\" kan ikke bruges på denne computer, "
                                              "kun på Windows.\r\nVælg protokollen \"TCP\" i stedet."));
#endif
    }
    if (choice.protocol == QLatin1String("SPX"))
        throw Gobelinox::Error(QStringLiteral("Protokollen \"SPX\" understøttes ikke."
                                              "\r\nVælg protokollen \"TCP\" i stedet."));

    const QChar sep = separatorOf(choice.databasePath1);
    const QString path = withSeparator(choice.databasePath1, sep);
    bool inet = false;
    const QString prefix = serverPrefix(choice.server, &inet);
    names.standard = prefix + path + QStringLiteral("STANDARD.GDB");
    names.show = prefix + path + showName + sep + QStringLiteral("SKUE.GDB");
    names.member = prefix + path + QStringLiteral("MEDLEM.FDB");
    return names;
}

} // namespace Gobelinox::Data
