// Which addresses from settings and club records the program hands to the desktop to open.

#include "common/SafeUrl.h"

#include <gtest/gtest.h>

TEST(SafeUrl, OnlyWebPagesAndPlainEmailAddressesOpen)
{
    const struct
    {
        const char* text;
        const char* opened; // empty: nothing is opened
    } cases[] = {
        {"https://www.havreholm.dk/", "https://www.havreholm.dk/"},
        {"  www.gobelinox.dk/kontakt ", "https://www.gobelinox.dk/kontakt"}, // a home page typed without its scheme
        {"formand@klub.dk", "mailto:formand@klub.dk"},                        // a club's e-mail address as typed
        {"mailto:kasserer@klub.dk", "mailto:kasserer@klub.dk"},
        {"http://klub.dk:8080/a?b=c#d", "http://klub.dk:8080/a?b=c#d"},
        {"", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"C:\\Windows\\System32\\calc.exe", ""},
        {"https://", ""},
        // An e-mail address opens a message to it and nothing more: "#" or "?" would change the address or add
        // fields some mail programs act on.
        {"for#and@klub.dk", ""},
        {"kasserer@klub.dk?attach=/home/kasserer/.ssh/id_rsa", ""},
        {"mailto:kasserer@klub.dk?subject=Hej", ""},
    };
    for (const auto& c : cases) {
        const QUrl url = Gobelinox::openableAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.opened)) << c.text;
    }
}
