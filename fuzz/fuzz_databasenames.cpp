#include "common/Errors.h"
#include "data/DatabaseNames.h"

#include "FuzzCheck.h"
#include <QStringList>

#include <cstddef>
#include <cstdint>

using Gobelinox::Data::BuildDatabaseNames;
using Gobelinox::Data::ConnectionChoice;
using Gobelinox::Data::DatabaseNames;

namespace {

// How the client library reads a database name on this platform: "inet://host[:port]/path" and "host[/port]:path"
// reach a server; anything else is a file for the embedded engine.
struct ClientReading
{
    bool remote = false;
    QString host; // with "/port" or ":port" as written
    QString path;
};

ClientReading readAsClient(const QString& name)
{
    ClientReading r;
    if (name.startsWith(QLatin1String("inet://"))) {
        r.remote = true;
        const QString rest = name.mid(7);
        const qsizetype close = rest.startsWith(QLatin1Char('[')) ? rest.indexOf(QLatin1Char(']')) : 0;
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), close < 0 ? 0 : close);
        r.host = rest.left(slash);
        r.path = slash < 0 ? QString() : rest.mid(slash + 1);
        return r;
    }
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
#ifdef Q_OS_WIN
    const bool drive = colon == 1 && name.at(0).isLetter();
#else
    const bool drive = false;
#endif
    if (colon > 0 && !drive) {
        r.remote = true;
        r.host = name.left(colon);
        r.path = name.mid(colon + 1);
        return r;
    }
    r.path = name;
    return r;
}

void checkName(const QString& name, const ConnectionChoice& choice, const QString& file, const QString& showName)
{
    const ClientReading r = readAsClient(name);
    const bool server = choice.connectionMethod == QLatin1String("Server");
    // The name goes where the settings say, and names the file they mean.
    FUZZ_CHECK(r.remote == server, name);
    FUZZ_CHECK(r.path.endsWith(file), name);
    FUZZ_CHECK(showName.isNull() || r.path.contains(showName), name);
    if (server) {
        // As typed: "host", "host/port", or "host:port" in the client's "host/port"; an IPv6 address in brackets.
        const QString host = choice.server.trimmed();
        QString hostPort = host;
        if (const qsizetype colon = host.indexOf(QLatin1Char(':')); colon >= 0)
            hostPort[colon] = QLatin1Char('/');
        FUZZ_CHECK(!r.host.isEmpty(), name);
        FUZZ_CHECK(r.host == host || r.host == hostPort || r.host == QLatin1Char('[') + host + QLatin1Char(']'),
                   name + QStringLiteral(" for the server ") + host);
        FUZZ_CHECK(r.path.startsWith(choice.databasePath1), name);
    } else {
        FUZZ_CHECK(r.path.startsWith(choice.dataFolder), name);
    }
}

} // namespace

// Any settings text: the three names reach the server (or the embedded engine) the settings name, with the folder
// and show the settings name, or the builder refuses with a Danish message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList parts =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split(QLatin1Char('\n'));
    const auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    ConnectionChoice choice;
    choice.connectionMethod = part(0);
    choice.server = part(1);
    choice.protocol = part(2);
    choice.databasePath1 = part(3);
    choice.dataFolder = part(4);
    const QString showName = part(5);
    DatabaseNames names;
    try {
        names = BuildDatabaseNames(choice, showName);
    } catch (const Gobelinox::Error& e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
        return 0;
    }
    checkName(names.standard, choice, QStringLiteral("STANDARD.GDB"), QString());
    checkName(names.member, choice, QStringLiteral("MEDLEM.FDB"), QString());
    checkName(names.show, choice, QStringLiteral("SKUE.GDB"), showName);
    return 0;
}
