#pragma once

#include <QString>

namespace Gobelinox::Data {

// What the database window's settings say about where the databases are.
struct ConnectionChoice
{
    QString connectionMethod; // "Server" exactly means server access; anything else is local
    QString server;           // host name, "host/port", "host:port" or an IPv6 address
    QString protocol;         // "TCP", "NamedPipe", "SPX"
    QString databasePath1;    // the folder as the server sees it (server access)
    QString dataFolder;       // the local data folder (local access), ending with a separator
};

struct DatabaseNames
{
    QString standard;
    QString show;
    QString member;
};

// The names the client library is given for the standard, show and member databases of the show database
// `showName`. Local files go to the embedded engine as plain paths; server access uses "server:path" with the
// user's DatabasePath1 text as the path. Throws Gobelinox::Error with a Danish message for a protocol this
// client cannot use.
DatabaseNames BuildDatabaseNames(const ConnectionChoice& choice, const QString& showName);

} // namespace Gobelinox::Data
