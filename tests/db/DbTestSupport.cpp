/*
 * Reads the private test server's host, port and password from a file of KEY=value lines, and
 * yields nothing when the file cannot be opened or gives no host or no usable port.
 */
#include "DbTestSupport.h"

namespace DbTest {

std::optional<Server> privateServer()
{
    QFile file(QStringLiteral(SKUE_FBSERVER_ENV));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Server server;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        // Splits at the first equals sign, so a password may contain others.
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("FBSERVER_HOST"))
            server.host = value;
        else if (key == QLatin1String("FBSERVER_PORT"))
            server.port = value.toInt();
        else if (key == QLatin1String("FBSERVER_PASSWORD"))
            server.password = value;
    }
    if (server.host.isEmpty() || server.port == 0)
        return std::nullopt;
    return server;
}

} // namespace DbTest
