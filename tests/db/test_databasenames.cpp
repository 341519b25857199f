// The database names of the connection settings: a pure function, checked as a table.

#include "common/Errors.h"
#include "data/DatabaseNames.h"

#include <gtest/gtest.h>

using Gobelinox::Data::BuildDatabaseNames;
using Gobelinox::Data::ConnectionChoice;

namespace {

struct NameCase
{
    const char* why;
    ConnectionChoice choice;
    const char* show;
    const char* standard;
    const char* member;
};

TEST(DatabaseNames, FollowTheConnectionSettings)
{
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
        const char* expected;
    };
    const Case cases[] = {
        {"NamedPipe", "Protokollen \"NamedPipe\" kan ikke bruges på denne computer"},
        {"SPX", "Protokollen \"SPX\" understøttes ikke."},
    };
    for (const Case& c : cases) {
        try {
            BuildDatabaseNames({"Server", "srv", c.protocol, "D:\\Data\\", ""}, QStringLiteral("Test"));
            ADD_FAILURE() << c.protocol << " accepted";
        } catch (const Gobelinox::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.expected))) << e.message().toStdString();
        }
    }
}

} // namespace
