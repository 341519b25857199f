#include "data/DatabaseNames.h"

#include "common/Errors.h"

#include <QRegularExpression>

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

// The server part in the client's syntax: "host" or "host/port" before ":path". A typed "host:port" would be
// read as host plus path, so it is rewritten; an IPv6 address needs the inet:// form.
QString serverPrefix(const QString& rawServer, bool* useInet)
{
    const QString server = rawServer.trimmed();
    static const QRegularExpression hostPort(QStringLiteral("^([^:/\\[\\]]+):(\\d+)$"));
    const QRegularExpressionMatch match = hostPort.match(server);
    *useInet = false;
    if (match.hasMatch())
        return match.captured(1) + QLatin1Char('/') + match.captured(2) + QLatin1Char(':');
    if (server.count(QLatin1Char(':')) > 1 || server.startsWith(QLatin1Char('['))) {
        *useInet = true;
        QString host = server;
        if (!host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        // inet://host/path: an absolute Unix path keeps its own leading slash after the one that ends the host.
        return QStringLiteral("inet://") + host + QLatin1Char('/');
    }
    return server + QLatin1Char(':');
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
