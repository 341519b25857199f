// The database names of the connection settings: a pure function, checked as a table.

#include "common/Errors.h"
#include "data/DatabaseNames.h"

#include <gtest/gtest.h>

using Gobelinox::Data::BuildDatabaseNames;
using Gobelinox::Data::ConnectionChoice;

namespace {

// One row of the table: the settings that go in and the three names that must come out. The loop
// has no other trace, so why is what tells the reader which row failed. The expected names are
// plain UTF-8 text, turned into QString just before the comparison.
struct NameCase
{
    const char* why;
    // Filled by position: kind of access, server, protocol, folder on the server, local folder.
    // The last two are alternatives. The first row holds both and expects the local one, the third
    // holds both and expects the server's.
    ConnectionChoice choice;
    const char* show;
    const char* standard;
    const char* member;
};

TEST(DatabaseNames, FollowTheConnectionSettings)
{
    // Only the show lies in a subfolder, named after the show; the other two files lie directly in
    // the data folder. The separator follows the folder's own style: "D:\Data" gives
    // "D:\Data\Test\SKUE.GDB", "/srv/skue/" gives "/srv/skue/Test/SKUE.GDB". In the IPv6 row the
    // double slash is meant: one ends the host part, the next begins the absolute path "/abs/".
    const NameCase cases[] = {
        {"local: plain paths in the data folder for the embedded engine",
         {"Local", "srv", "TCP", "D:\\Data\\", "/home/u/Skue/Data/"},
         "/home/u/Skue/Data/Test/SKUE.GDB",
         "/home/u/Skue/Data/STANDARD.GDB",
         "/home/u/Skue/Data/MEDLEM.FDB"},
        {"only \"Server\" exactly means server access",
         {"server", "srv", "TCP", "D:\\Data\\", "/data/"},
         "/data/Test/SKUE.GDB",
         "/data/STANDARD.GDB",
         "/data/MEDLEM.FDB"},
        {"TCP: server:path with the server's own (Windows) separators, as an office types it",
         {"Server", "srv", "TCP", "D:\\Data\\", "/net/share/"},
         "srv:D:\\Data\\Test\\SKUE.GDB",
         "srv:D:\\Data\\STANDARD.GDB",
         "srv:D:\\Data\\MEDLEM.FDB"},
        {"any other protocol text is TCP; a Unix server path keeps its slashes",
         {"Server", "db.local", "", "/srv/skue/", ""},
         "db.local:/srv/skue/Test/SKUE.GDB",
         "db.local:/srv/skue/STANDARD.GDB",
         "db.local:/srv/skue/MEDLEM.FDB"},
        {"a folder typed without its closing separator still names the file inside it",
         {"Server", "srv", "TCP", "D:\\Data", ""},
         "srv:D:\\Data\\Test\\SKUE.GDB",
         "srv:D:\\Data\\STANDARD.GDB",
         "srv:D:\\Data\\MEDLEM.FDB"},
        {"host:port would be read as a path; the client wants host/port",
         {"Server", "127.0.0.1:3055", "TCP", "/abs/", ""},
         "127.0.0.1/3055:/abs/Test/SKUE.GDB",
         "127.0.0.1/3055:/abs/STANDARD.GDB",
         "127.0.0.1/3055:/abs/MEDLEM.FDB"},
        {"host/port passes through as the client writes it",
         {"Server", "127.0.0.1/3055", "TCP", "/abs/", ""},
         "127.0.0.1/3055:/abs/Test/SKUE.GDB",
         "127.0.0.1/3055:/abs/STANDARD.GDB",
         "127.0.0.1/3055:/abs/MEDLEM.FDB"},
        {"an IPv6 address needs the inet:// form",
         {"Server", "::1", "TCP", "/abs/", ""},
         "inet://[::1]//abs/Test/SKUE.GDB",
         "inet://[::1]//abs/STANDARD.GDB",
         "inet://[::1]//abs/MEDLEM.FDB"},
    };
    for (const NameCase& c : cases) {
        // The show's name is the same for each row, so the differences between the expected names
        // come from the settings alone.
        const auto names = BuildDatabaseNames(c.choice, QStringLiteral("Test"));
        EXPECT_EQ(names.show, QString::fromUtf8(c.show)) << c.why;
        EXPECT_EQ(names.standard, QString::fromUtf8(c.standard)) << c.why;
        EXPECT_EQ(names.member, QString::fromUtf8(c.member)) << c.why;
    }
}

TEST(DatabaseNames, ProtocolsThisClientCannotUseAreRefusedInDanish)
{
    struct Case
    {
        const char* protocol;
        // Only the beginning of the message. The first text stops without a full stop, which
        // leaves room for the message to go on.
        const char* expected;
    };
    const Case cases[] = {
        {"NamedPipe", "Protokollen \"NamedPipe\" kan ikke bruges på denne computer"},
        {"SPX", "Protokollen \"SPX\" understøttes ikke."},
    };
    for (const Case& c : cases) {
        try {
            // Server and folder are those of a TCP row accepted in the table above, so a refusal
            // here is due to the protocol. The result is dropped because only the exception
            // counts.
            BuildDatabaseNames({"Server", "srv", c.protocol, "D:\\Data\\", ""}, QStringLiteral("Test"));
            // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining protocols are still tried.
            ADD_FAILURE() << c.protocol << " accepted";
        } catch (const Gobelinox::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.expected))) << e.message().toStdString();
        }
    }
}

TEST(DatabaseNames, NamesTheClientWouldReadAsAnotherServerOrFileAreRefused)
{
    struct Case
    {
        const char* why;
        ConnectionChoice choice;
        const char* show;
        const char* expected; // the message starts so
    };
    // A server of blanks counts as no server. In the row with the null character the expected text
    // stops just before it, because a C string would end there anyway.
    const Case cases[] = {
        {"no server: \":path\" is a local file to the client",
         {"Server", "  ", "TCP", "/abs/", ""},
         "Test",
         "Der er ikke angivet nogen server."},
        {"a colon that is no port would end the host and start the path",
         {"Server", "srv:data", "TCP", "/abs/", ""},
         "Test",
         "Servernavnet \"srv:data\" kan ikke bruges."},
        {"a blank or control character inside the name",
         {"Server", QStringLiteral("127.0.0.1:3") + QChar(0) + QStringLiteral("055"), "TCP", "/abs/", ""},
         "Test",
         "Servernavnet \"127.0.0.1:3"},
        {"an unclosed bracket: the client would look for the host's end in the path",
         {"Server", "[140.7.0.1/3055", "TCP", "/abs/", ""},
         "Test",
         "Servernavnet \"[140.7.0.1/3055\" kan ikke bruges."},
        {"a colon in the local data folder makes the client look for a server",
         {"Local", "", "TCP", "", "/mnt/usb:1/Data/"},
         "Test",
         "Databasen \"/mnt/usb:1/Data/Test/SKUE.GDB\" kan ikke åbnes, fordi mappen eller navnet indeholder et kolon"},
        {"a colon in the show's name, locally",
         {"Local", "", "TCP", "", "/data/"},
         "Skue:2024",
         "Databasen \"/data/Skue:2024/SKUE.GDB\" kan ikke åbnes"},
    };
    for (const Case& c : cases) {
        try {
            const auto names = BuildDatabaseNames(c.choice, QString::fromUtf8(c.show));
            ADD_FAILURE() << c.why << ": accepted as " << names.show.toStdString();
        } catch (const Gobelinox::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.expected)))
                << c.why << ": " << e.message().toStdString();
        }
    }
    // On a server the path is everything after the host's colon, so a colon there is the server's business.
    const auto names = BuildDatabaseNames({"Server", "srv", "TCP", "/data/", ""}, QStringLiteral("Skue:2024"));
    // The same show name is refused in the last row above, where the data folder is local. Here
    // the first colon already ends the host "srv", and the second one is passed on as part of the
    // path.
    EXPECT_EQ(names.show, QStringLiteral("srv:/data/Skue:2024/SKUE.GDB"));
}

} // namespace
